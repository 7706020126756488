/*
 * Shows damage values as rising numbers built from digit sprites and recycles their objects
 * through a pool. Show() takes or creates a number, lays out its digits and sets its place and
 * lifetime; activation then enters it in the static set of live numbers. One round of the level's
 * step updates that set, raising the numbers until their time is over, when they leave the set and
 * go back to the pool with their digits attached. Colour, value and position must be set before
 * activation, because it derives the scale from the value and the rise from the position.
 */
#include "presentation/DamageBehaviour.h"

#include <cmath>

#include "control/FixedUpdateRounds.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "control/GameObjectPool.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

void DamageBehaviour::describe(eng::Fields<DamageBehaviour>& f) {
    f.add("upSpeed", &DamageBehaviour::upSpeed)
        .add("base_spacing", &DamageBehaviour::base_spacing)
        .add("scale", &DamageBehaviour::scale)
        .add("y_offset", &DamageBehaviour::y_offset)
        .add("duration", &DamageBehaviour::duration)
        .add("enlarge", &DamageBehaviour::enlarge)
        .add("digits0to9", &DamageBehaviour::digits0to9)
        .add("quantization", &DamageBehaviour::quantization);
}

VEXLO_REGISTER_COMPONENT(DamageBehaviour);

namespace {
// The set is static and holds plain pointers, so it must not carry numbers over a class-state
// reset.
const auto kReset = GameLogic::ClassStateReset.subscribe([] { DamageBehaviour::alldamages.clear(); });
// The numbers' round of the level's step.
const auto kStep = LevelSettings::Stepped.subscribe([] {
    // Numbers move only on their own round, so their motion is computed from elapsed time and not
    // from a count of steps.
    if (GameLogic::run.slow3_update_round == FixedUpdate3Rounds::UpdateDamages) DamageBehaviour::UpdateAll();
});
}  // namespace

// Without a running engine the time is 0.
float DamageBehaviour::game_time() {
    eng::Engine* e = eng::Engine::current();
    return e ? static_cast<float>(e->time()) : 0.0f;
}

// Larger hits get larger numbers and the upper bounds are inclusive: 10 gives 1.0, 11 gives 1.3,
// 200 gives 1.7 and 201 gives 1.9. Zero and below also give 1.3.
float DamageBehaviour::ScaleFor(float v) {
    if (v <= 0.0f) return 1.3f;
    if (v <= 10.0f) return 1.0f;
    if (v <= 50.0f) return 1.3f;
    if (v <= 100.0f) return 1.5f;
    if (v <= 200.0f) return 1.7f;
    return 1.9f;
}

float DamageBehaviour::snap(float x) const { return quantization * std::nearbyint(x / quantization); }

void DamageBehaviour::awake() {
    if (transform().child_count() > 0) {
        // The first child shows the units digit and serves as the model for the others, which take
        // its scale, material and sorting. Without a child no digits are laid out.
        basicGo = &transform().child_object(0);
        defaultSubScale = basicGo->transform().local_scale().x;
    }
}

// Bookkeeping waits for the first step after the caller laid the number out.
void DamageBehaviour::start() { activate(); }

// Reached from start() for a new object and from Show() for a reused one; the flag makes a second
// call harmless until finish() clears it.
void DamageBehaviour::activate() {
    if (activated_) return;
    activated_ = true;
    alldamages.insert(this);
    startTime = game_time();
    startingY = transform().position().y;
    scale = ScaleFor(static_cast<float>(_number));
    // An enlarging number keeps its present scale here and grows toward the target in
    // UpdateSlow().
    if (!enlarge) transform().set_local_scale({scale, scale});
}

// Colours only the added digits. The first one takes the stored colour in setNumber(), so the
// colour has to be set before the number.
void DamageBehaviour::setColor(eng::Color c) {
    color = c;
    for (auto& r : digitSpriteRenderers)
        if (auto* sr = r.get()) sr->color = c;
}

// Gives back the digits from index from onward and keeps those before it; the first child isn't in
// this list. Without a pool they are destroyed. The list is shortened after the loop, so no
// reference to a returned digit stays behind.
void DamageBehaviour::release_digits(size_t from, bool detach) {
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    for (size_t i = from; i < digitSpriteRenderers.size(); ++i) {
        eng::SpriteRenderer* sr = digitSpriteRenderers[i].get();
        if (!sr) continue;
        eng::GameObject* go = sr->owner();
        if (detach) go->transform().set_parent(nullptr);
        if (pool) pool->ReleaseDamageNumber(go);
        else eng::destroy(go);
    }
    if (from < digitSpriteRenderers.size()) digitSpriteRenderers.resize(from);
}

// The digit objects already below the number are laid out again; the pool gives the
// ones still missing and takes back the ones left over.
void DamageBehaviour::setNumber(int n) {
    if (n < 0) eng::log_error("DamageBehaviour is not able to show negative numbers atm");
    // An unchanged value skips the whole layout. Show() resets the stored value to -1 on reuse so
    // that the same value is laid out again in the new colour.
    if (n == _number) return;
    _number = n;
    eng::GameObject* first = basicGo.get();
    auto* first_sr = first ? first->get_component<eng::SpriteRenderer>() : nullptr;
    if (!first_sr) {
        release_digits(0, false);
        return;
    }
    std::vector<int> digits;
    // Digits come out lowest first: 305 gives 5, 0, 3. The layout below therefore runs from right
    // to left, and the first child is always the units digit.
    for (int v = n; v > 0; v /= 10) digits.push_back(v % 10);
    if (digits.empty() || digits0to9.size() < 10) {
        release_digits(0, false);
        first_sr->color = color;
        return;
    }
    const float s = first->transform().local_scale().x;
    // Width in the number's local units: sprite pixels over pixels per unit, times the digit's
    // scale. A sprite without data takes no width.
    auto width_of = [&](int d) {
        const eng::SpriteData* sd = digits0to9[static_cast<size_t>(d)].data();
        return sd ? s * (sd->rect.w / sd->pixels_per_unit) : 0.0f;
    };
    const eng::SpriteData* zero = digits0to9[0].data();
    // base_spacing is in pixels and is converted like the widths, using the zero sprite's pixels
    // per unit, or 32 if that has no data.
    const float u = s * (static_cast<float>(base_spacing) / (zero ? zero->pixels_per_unit : 32.0f));
    float W = u * static_cast<float>(digits.size() - 1);
    for (int d : digits) W += width_of(d);
    first_sr->color = color;
    // r is the right edge of the digit to place, starting at half the total width so the number is
    // centred. Three digits 0.5 wide with a gap of 0.1 give W = 1.7 and r = 0.85; before snapping
    // they are placed at 0.35, -0.25 and -0.85.
    float r = W / 2.0f;
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    size_t used = 0;  // digit objects below the number laid out so far
    for (size_t k = 0; k < digits.size(); ++k) {
        const int d = digits[k];
        eng::SpriteRenderer* sr = first_sr;
        if (k > 0) {
            // Digits already attached are used again, and a slot whose object is gone is refilled
            // in place.
            sr = used < digitSpriteRenderers.size() ? digitSpriteRenderers[used].get() : nullptr;
            if (!sr) {
                eng::GameObject* go = pool ? pool->GetPooledNumbers() : nullptr;
                // With no digit object to be had the layout stops, leaving the higher digits out.
                if (!go) break;
                go->transform().set_parent(&transform(), false);
                // A pooled digit may carry the scale of its last use, so it is set anew.
                go->transform().set_local_scale({defaultSubScale, defaultSubScale});
                sr = go->get_component<eng::SpriteRenderer>();
                if (!sr) sr = go->add_component<eng::SpriteRenderer>();
                if (used < digitSpriteRenderers.size()) digitSpriteRenderers[used] = sr;
                else digitSpriteRenderers.push_back(sr);
            }
            ++used;
            sr->color = first_sr->color;
            sr->material = first_sr->material;
            sr->sorting_layer = first_sr->sorting_layer;
            sr->order_in_layer = first_sr->order_in_layer;
        }
        sr->sprite = digits0to9[static_cast<size_t>(d)];
        const float w = width_of(d);
        sr->transform().set_local_position({snap(r - w), snap(y_offset)});
        r -= w + u;
    }
    // Going from 1234 to 56 uses one of the three added digits and releases the other two.
    release_digits(used, false);
}

void DamageBehaviour::setPosition(eng::Vec2 p) { transform().set_position({snap(p.x), snap(p.y)}); }

// The height is computed from startingY and the elapsed time, not added to the current position,
// because small steps would be lost to the snapping.
void DamageBehaviour::UpdateSlow() {
    const float t = game_time() - startTime;
    if (enlarge) {
        // Pure green numbers grow by a fixed amount per update, others in proportion to the frame
        // time: with a delta of 0.02 and scale and speedModifier at 1, by 0.015. Growth stops at
        // scale.
        float g = color == eng::Color{0, 1, 0, 1}
                      ? scale * speedModifier
                      : (eng::Engine::current() ? eng::Engine::current()->delta_time() : 0.0f) * 0.75f * scale *
                            speedModifier;
        const float sx = std::min(scale, transform().local_scale().x + g);
        transform().set_local_scale({sx, sx});
    }
    const eng::Vec2 p = transform().position();
    transform().set_position({p.x, snap(startingY + t * upSpeed)});
    // This must stay the last step, since finish() gives the object away or destroys it.
    if (t > duration) finish();
}

// The number leaves the screen; its object waits in the pool for the next number,
// its digit objects with it.
void DamageBehaviour::finish() {
    alldamages.erase(this);
    activated_ = false;
    ended_ = true;
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    const eng::GameObject* from = template_.get();
    if (pool && from) pool->give_back(*from, &game_object());
    else eng::destroy(&game_object());
}

void DamageBehaviour::UpdateAll() {
    // Works on a copy because finish() erases from the set, which would break a loop over the set
    // itself. The references also reveal numbers destroyed during an earlier update in the same
    // pass.
    std::vector<eng::Ref<DamageBehaviour>> live(alldamages.begin(), alldamages.end());
    for (auto& r : live)
        if (DamageBehaviour* d = r.get(); d && !d->game_object().destroy_pending()) d->UpdateSlow();
}

void DamageBehaviour::on_destroy() {
    // The digits are children of the dying object, so they are detached before they go to the
    // pool; otherwise they would be destroyed with it.
    release_digits(0, true);
    alldamages.erase(this);
}

// Returns null when damage numbers are switched off, no engine runs or the template is missing or
// unusable, so callers must check the result.
DamageBehaviour* DamageBehaviour::Show(eng::Vec2 position, int value, eng::Color c, float life) {
    if (!PerformanceOptions::ShowDamage) return nullptr;
    eng::Engine* e = eng::Engine::current();
    if (!e) return nullptr;
    eng::GameObject* tpl = nullptr;
    // A template that fails to load costs only the number: the error is logged and the null check
    // below ends the call.
    try {
        if (e->templates().has(TemplateName)) tpl = &e->templates().get(TemplateName);
    } catch (const std::exception& ex) {
        eng::log_error(std::string("damage numbers: ") + ex.what());
    }
    if (!tpl) return nullptr;
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    eng::GameObject* go = pool ? pool->take(*tpl) : eng::instantiate(*tpl);
    DamageBehaviour* db = go->get_component<DamageBehaviour>();
    if (!db) {
        eng::destroy(go);
        return nullptr;
    }
    // finish() needs the template to return the object to the matching pool.
    db->template_ = tpl;
    // A number that has been shown before still has its old scale, value and colour, which would
    // leak into the new one.
    const bool reused = db->ended_;
    if (reused) {
        db->ended_ = false;
        db->game_object().transform().set_local_scale(tpl->transform().local_scale());
        db->_number = -1;
        db->color = eng::Color::white();
    }
    db->setColor(c);
    db->setNumber(value);
    db->setPosition(position);
    db->duration = life;
    // A reused object has already had its start(), so it is activated here, after value and
    // position are in place. A new one waits for start().
    if (reused) db->activate();
    return db;
}

}  // namespace vexlo
