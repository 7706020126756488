/*
 * Steers a bot along the path its target took some steps earlier. start marks the hero as a bot,
 * finds a target if none is set, and fixes the delay and the offset between the two. Each unpaused
 * fixed_update then adds the target's predicted position to a queue, takes the oldest one once the
 * queue is long enough, and turns it into a control direction. The hit point limits are applied
 * first and do not need a target.
 */
#include "actors/FollowObjectComponent.h"

#include <random>

#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Scene.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(FollowObjectComponent);

using eng::Vec2;

namespace {
// The engine's general source: the delay need not repeat between runs.
std::mt19937& general_random() { return eng::GlobalRandom::generator(); }
}  // namespace

void FollowObjectComponent::describe(eng::Fields<FollowObjectComponent>& f) {
    f.add("targetPlayer", &FollowObjectComponent::targetPlayer)
        .add("positionTolerance", &FollowObjectComponent::positionTolerance)
        .add("PREDICTION_TIME_SECONDS", &FollowObjectComponent::PREDICTION_TIME_SECONDS)
        .add("DELAY_FRAMES_MIN", &FollowObjectComponent::DELAY_FRAMES_MIN)
        .add("DELAY_FRAMES_MAX", &FollowObjectComponent::DELAY_FRAMES_MAX)
        .add("MAX_HP_PERCENT", &FollowObjectComponent::MAX_HP_PERCENT)
        .add("MIN_HP_PERCENT", &FollowObjectComponent::MIN_HP_PERCENT);
}

Vec2 FollowObjectComponent::DirectionTowards(Vec2 e, float tolerance) {
    const float g = e.magnitude();
    const Vec2 dir = g <= 0.00001f ? Vec2{} : e * (1.0f / g);
    const float h = tolerance > 0.0f ? g / tolerance : (g > 0.0f ? 3.0f : 0.0f);
    if (h > 2.0f) return dir;
    if (h > 1.0f) return dir * 0.7f;
    if (h > 0.5f) return dir * 0.3f;
    return {};
}

void FollowObjectComponent::start() {
    PlayerMovement* m = game_object().get_component<PlayerMovement>();
    if (m) m->movement_controlled_by_animation = true;
    movement_ = m;
    PlayerLogic* me = game_object().get_component<PlayerLogic>();
    // Set before the search below, so that another follower does not choose this hero as its
    // target.
    if (me) me->isBot = true;
    logic_ = me;
    if (!targetPlayer.get()) {
        if (auto* engine = eng::Engine::current())
            for (PlayerLogic* p : engine->scenes().find_objects_of_type<PlayerLogic>())
                if (p != me && !p->isBot) {
                    targetPlayer = p;
                    break;
                }
    }
    // The maximum is exclusive: 30 and 60 give 30 to 59. The outer max keeps the range valid when
    // both are equal.
    const int hi = std::max(DELAY_FRAMES_MIN, DELAY_FRAMES_MAX - 1);
    DELAY_FRAMES = std::uniform_int_distribution<int>(DELAY_FRAMES_MIN, hi)(general_random());
    // The distance between the two at the start is kept as the bot's place beside its target.
    if (PlayerLogic* t = targetPlayer.get())
        target_offset = transform().position() - t->Component::transform().position();
}

void FollowObjectComponent::fixed_update() {
    if (GameLogic::run.Paused) return;
    PlayerLogic* me = logic_.get();
    PlayerLogic* target = targetPlayer.get();
    // Dividing by the maximum needs it to be above 0. With a maximum of 200 and the default
    // shares, hit points are held between 30 and 150.
    if (me && me->max_hp_c > 0.0f) {
        const float r = me->hp() / me->max_hp_c;
        if (r > MAX_HP_PERCENT / 100.0f) me->set_hp(MAX_HP_PERCENT / 100.0f * me->max_hp_c);
        if (r < MIN_HP_PERCENT / 100.0f) me->set_hp(MIN_HP_PERCENT / 100.0f * me->max_hp_c);
    }
    if (!target) return;
    targetPositions.push_back(target_offset + target->target_position +
                              target->prediction_effect * PREDICTION_TIME_SECONDS);
    // With a delay of 30 the first point is used on the 31st step, and from then on one goes in
    // and one comes out, so the bot stays 30 steps behind. Until then its control direction is not
    // touched.
    if (static_cast<int>(targetPositions.size()) <= DELAY_FRAMES) return;
    const Vec2 p = targetPositions.front();
    targetPositions.pop_front();
    if (PlayerMovement* m = movement_.get())
        m->control_direction = DirectionTowards(p - transform().position(), positionTolerance);
}

}  // namespace vexlo
