// A button's clicks reach a member of a component only while the component lives.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "interface/kit/ButtonClicks.h"

namespace vexlo {
namespace {

struct ClickCounter : eng::ComponentOf<ClickCounter> {
    static constexpr const char* TypeName = "ButtonClicksTestCounter";
    void Pressed() { ++clicks; }
    static inline int clicks = 0;
};

using ButtonClicksTest = vexlo_test::UiFixture;

TEST_F(ButtonClicksTest, ClicksCallTheOwnerWhileItLives) {
    ClickCounter::clicks = 0;
    eng::GameObject* go = &rect("xButton", nullptr)->game_object();
    go->add_component<eng::ui::Image>();
    auto* button = go->add_component<eng::ui::Button>();
    eng::GameObject* owner_go = eng::GameObject::create("Owner");
    auto* owner = owner_go->add_component<ClickCounter>();

    EXPECT_TRUE(ButtonClicks::Call(go, *owner, &ClickCounter::Pressed));
    button->on_click();
    button->on_click();
    EXPECT_EQ(ClickCounter::clicks, 2);

    // No button there: nothing wired.
    eng::GameObject* plain = &rect("Plain", nullptr)->game_object();
    EXPECT_FALSE(ButtonClicks::Call(plain, *owner, &ClickCounter::Pressed));
    EXPECT_FALSE(ButtonClicks::Call(static_cast<eng::GameObject*>(nullptr), *owner, &ClickCounter::Pressed));

    // Once the owner is gone a click reaches nothing.
    eng::destroy(owner_go);
    engine->flush_destroyed();
    button->on_click();
    EXPECT_EQ(ClickCounter::clicks, 2);
}

}  // namespace
}  // namespace vexlo
