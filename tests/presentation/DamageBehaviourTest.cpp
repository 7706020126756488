/*
 * Checks the floating damage numbers: their digits, their rise and their reuse through the object
 * pool. Show() lays a value out on a number object, with the last digit on the object's own
 * basicGo and the others on digit objects taken from GameObjectPool. UpdateAll() moves the numbers
 * listed in alldamages until their time is up, after which the object waits to be shown again.
 * Several tests therefore count queued digits, since a wrong count means that digits were lost or
 * taken needlessly.
 */
#include <gtest/gtest.h>

#include "control/LevelFixture.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/DamageBehaviour.h"
#include "control/GameObjectPool.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

class DamageBehaviourTest : public testing::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        auto digit = std::make_unique<eng::GameObject>("Digit");
        digit->add_component<eng::SpriteRenderer>();
        eng::GameObject& digit_t = engine->templates().add("Digit", std::move(digit));
        auto pool = eng::GameObject::create("Pool");
        // The pool must know the digit template before the first number is shown, because numbers
        // of two or more digits take their extra digits from it.
        pool->add_component<GameObjectPool>()->damageNumberTemplate = &digit_t;
        frames(1);
        // A static setting that outlives the test, and the last test turns it off, so it is set
        // again each time.
        PerformanceOptions::ShowDamage = true;
    }
    // Needs ShowDamage to be on, since Show() returns null otherwise and the result is
    // dereferenced. The x of 1.0125 lies midway between two grid steps, which the rise test uses.
    DamageBehaviour& number(int value, eng::Color c = eng::Color::white()) {
        DamageBehaviour* d = DamageBehaviour::Show({1.0125f, 2.0f}, value, c);
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // The last digit is not in digitSpriteRenderers, so it is added here: 12345 gives 4 + 1. A
    // value of 0 gives none.
    size_t digits_shown(DamageBehaviour& d) { return d.digitSpriteRenderers.size() + (d.number() > 0 ? 1 : 0); }
};

TEST_F(DamageBehaviourTest, DigitsAndScaleForAFewNumbers) {
    struct Case {
        int value;
        size_t digits;
        float scale;
    };
    // The scale grows with the value, from 1.0 for 7 to 1.9 for 12345. Zero is the exception: it
    // shows no digits yet has scale 1.3.
    const std::vector<Case> cases = {{7, 1, 1.0f}, {42, 2, 1.3f}, {100, 3, 1.5f}, {12345, 5, 1.9f}, {0, 0, 1.3f}};
    std::vector<DamageBehaviour*> shown;
    for (const Case& c : cases) shown.push_back(&number(c.value));
    frames(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(digits_shown(*shown[i]), cases[i].digits) << cases[i].value;
        EXPECT_FLOAT_EQ(shown[i]->scale, cases[i].scale) << cases[i].value;
    }
    DamageBehaviour& d = number(10);
    // Right to left: the first digit object holds the last digit, "1" sits left of "0".
    auto* first = d.basicGo->get_component<eng::SpriteRenderer>();
    EXPECT_EQ(first->sprite.name(), "weapons/digit_0");
    ASSERT_EQ(d.digitSpriteRenderers.size(), 1u);
    EXPECT_EQ(d.digitSpriteRenderers[0]->sprite.name(), "weapons/digit_1");
    EXPECT_LT(d.digitSpriteRenderers[0]->transform().local_position().x, first->transform().local_position().x);
}

TEST_F(DamageBehaviourTest, RelayingOutReturnsExtraDigitsToThePool) {
    DamageBehaviour& d = number(12345);
    auto& pool = *GameObjectPool::SharedInstance();
    const eng::GameObject& digit = *pool.damageNumberTemplate;
    EXPECT_EQ(pool.queued(digit), 0u);
    // Laying out again first returns all four extra digits and then takes one back for the "4".
    // Destroying the number returns that one as well, making 4, and showing 99 takes one out
    // again.
    d.setNumber(42);
    EXPECT_EQ(d.digitSpriteRenderers.size(), 1u);
    EXPECT_EQ(pool.queued(digit), 3u);  // four returned, one taken again
    eng::destroy(&d.game_object());
    frames(1);
    EXPECT_EQ(pool.queued(digit), 4u);
    EXPECT_TRUE(DamageBehaviour::alldamages.empty());
    number(99);
    EXPECT_EQ(pool.queued(digit), 3u);
}

TEST_F(DamageBehaviourTest, RisesOnTheGridAndEndsAfterItsDuration) {
    DamageBehaviour& d = number(5);
    eng::Ref<DamageBehaviour> ref(&d);
    // The grid step is 0.025 and ties go to the even multiple: 1.0125 is 40.5 steps and becomes
    // 40, 0.0375 is 1.5 and becomes 2, and 0.0125 is 0.5 and becomes 0.
    EXPECT_FLOAT_EQ(d.transform().position().x, 1.0f);  // 1.0125 snaps to the even multiple
    EXPECT_FLOAT_EQ(d.snap(0.0375f), 0.05f);
    EXPECT_FLOAT_EQ(d.snap(0.0125f), 0.0f);
    int steps = 0;
    // The limit of 100 keeps a number that never ends from hanging the test.
    while (ref->game_object().active_self() && steps < 100) {
        frames(1);
        DamageBehaviour::UpdateAll();
        ++steps;
    }
    EXPECT_FALSE(ref->game_object().active_self());
    EXPECT_EQ(DamageBehaviour::alldamages.count(&d), 0u);
    EXPECT_GE(steps, 20);
    EXPECT_LE(steps, 22);
    // The next number reuses the object, from the bottom of its rise.
    DamageBehaviour& next = number(8);
    // Being the same object, it must be listed in alldamages again and start at y 2, not where the
    // last rise ended.
    EXPECT_EQ(&next, &d);
    EXPECT_TRUE(d.game_object().active_self());
    EXPECT_EQ(DamageBehaviour::alldamages.count(&d), 1u);
    EXPECT_FLOAT_EQ(d.transform().position().y, 2.0f);
}

// An ended number waits in the pool with its digit objects; the next value lays them
// out again and returns only the ones left over.
TEST_F(DamageBehaviourTest, AnEndedNumberKeepsItsDigitsForTheNextValue) {
    auto& pool = *GameObjectPool::SharedInstance();
    const eng::GameObject& digit = *pool.damageNumberTemplate;
    DamageBehaviour& d = number(123);
    eng::Ref<DamageBehaviour> ref(&d);
    ASSERT_EQ(d.digitSpriteRenderers.size(), 2u);
    const eng::SpriteRenderer* kept = d.digitSpriteRenderers[0].get();
    for (int steps = 0; ref->game_object().active_self() && steps < 100; ++steps) {
        frames(1);
        DamageBehaviour::UpdateAll();
    }
    ASSERT_FALSE(ref->game_object().active_self());
    // The two extra digits of 123 stay parented to the ended number, so none is queued on its own.
    EXPECT_EQ(pool.queued(digit), 0u);
    ASSERT_EQ(d.digitSpriteRenderers.size(), 2u);
    EXPECT_EQ(d.digitSpriteRenderers[0]->game_object().parent(), &d.game_object());
    // 45 needs one extra digit where two are held. The first is kept and now shows the "4", and
    // the other goes back to the pool.
    DamageBehaviour& next = number(45);
    ASSERT_EQ(&next, &d);
    ASSERT_EQ(next.digitSpriteRenderers.size(), 1u);
    EXPECT_EQ(next.digitSpriteRenderers[0].get(), kept);
    EXPECT_EQ(next.digitSpriteRenderers[0]->sprite.name(), "weapons/digit_4");
    EXPECT_TRUE(next.digitSpriteRenderers[0]->game_object().active_in_hierarchy());
    EXPECT_EQ(pool.queued(digit), 1u);
}

TEST_F(DamageBehaviourTest, HealsAreFullSizeAtOnceAndNegativeNumbersAreRefused) {
    DamageBehaviour& heal = number(30, eng::Color{0, 1, 0, 1});
    // One slow update brings the green number to full scale, while the white one below has only
    // grown part of the way after the same steps.
    frames(1);
    heal.UpdateSlow();
    EXPECT_FLOAT_EQ(heal.transform().local_scale().x, heal.scale);
    DamageBehaviour& hit = number(30);
    frames(1);
    const float before = hit.transform().local_scale().x;
    hit.UpdateSlow();
    EXPECT_LT(hit.transform().local_scale().x, hit.scale);
    EXPECT_GT(hit.transform().local_scale().x, before);
    // Show() still returns an object for a negative value, as number() expects; the refusal shows
    // in the warning.
    number(-3);
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "DamageBehaviour is not able to show negative numbers atm");
    PerformanceOptions::ShowDamage = false;
    EXPECT_EQ(DamageBehaviour::Show({0, 0}, 5, eng::Color::white()), nullptr);
}

}  // namespace
}  // namespace vexlo
