// Selecting a screen's button by name and keeping a list entry in its scroll view.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/UIExtensions.h"

namespace vexlo {
namespace {

using eng::GameObject;
using eng::Vec2;

class UiHelpersTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        es = GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
    }
    GameObject* node(const std::string& name, GameObject* parent) { return &rect(name, parent)->game_object(); }
    GameObject* button(const std::string& name, GameObject* parent) {
        GameObject* g = node(name, parent);
        g->add_component<eng::ui::Image>();
        g->add_component<eng::ui::Button>();
        return g;
    }
    std::string selected() const { return es->current_selected() ? es->current_selected()->name() : "none"; }
    eng::ui::EventSystem* es = nullptr;
};

TEST_F(UiHelpersTest, SelectFindsTheNamedButtonDirectlyOrInTheSubtrees) {
    GameObject* screen = node("Screen", nullptr);
    GameObject* panel = node("Panel", screen);
    GameObject* deep = button("Play", panel);
    frame();
    // Not a direct child: found in a child's subtree.
    EXPECT_TRUE(GameObjectExtensions::Select(*screen, "Play"));
    EXPECT_EQ(es->current_selected(), deep);

    // A direct child of that name wins over the deeper one.
    GameObject* direct = button("Play", screen);
    frame();
    EXPECT_TRUE(GameObjectExtensions::Select(*screen, "Play"));
    EXPECT_EQ(es->current_selected(), direct);

    // No selectable of that name anywhere: false, the selection stays.
    EXPECT_FALSE(GameObjectExtensions::Select(*screen, "Missing"));
    EXPECT_EQ(es->current_selected(), direct);
}

TEST_F(UiHelpersTest, ANamedChildThatCannotBeSelected) {
    GameObject* screen = node("Screen", nullptr);
    GameObject* frame_obj = node("Options", screen);  // a plain frame
    GameObject* inner = button("Inner", frame_obj);
    frame();
    // Select searches the subtrees for another "Options" and finds none.
    EXPECT_FALSE(GameObjectExtensions::Select(*screen, "Options"));
    EXPECT_EQ(selected(), "none");
    // SelectRecursive hands the selection to the first selectable below the frame.
    EXPECT_TRUE(GameObjectExtensions::SelectRecursive(*screen, "Options"));
    EXPECT_EQ(es->current_selected(), inner);
    // The bare form takes the first selectable depth first, never the object itself.
    GameObject* first = node("A", nullptr);
    GameObject* a1 = node("A1", first);
    GameObject* target = button("A1b", a1);
    button("A2", first);
    frame();
    EXPECT_TRUE(GameObjectExtensions::SelectRecursive(*first));
    EXPECT_EQ(es->current_selected(), target);
    EXPECT_FALSE(GameObjectExtensions::SelectRecursive(*target));
}

// A 200x200 viewport at the centre, a tall content at its centre and one entry.
class KeepInViewTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto* view = rect("Viewport", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
        scroll = view->game_object().add_component<eng::ui::ScrollRect>();
        content = rect("Content", &view->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 1000});
        scroll->content = content;
        frame();
    }
    eng::ui::RectTransform* entry(Vec2 size, Vec2 pos) { return rect("Entry", &content->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos); }
    eng::ui::ScrollRect* scroll = nullptr;
    eng::ui::RectTransform* content = nullptr;
};

TEST_F(KeepInViewTest, MovesTheContentByTheOverflowPlusTheMargin) {
    struct Case {
        Vec2 size, pos, margin, moved;
    };
    const Case cases[] = {
        {{50, 50}, {0, 0}, {0, 0}, {0, 0}},           // already inside
        {{50, 50}, {0, 60}, {0, 10}, {0, 0}},         // inside with the margin exactly
        {{50, 50}, {0, -300}, {0, 0}, {0, 225}},      // below: the content moves up
        {{50, 50}, {0, -300}, {0, 10}, {0, 235}},
        {{50, 50}, {0, 300}, {0, 0}, {0, -225}},      // above
        {{50, 50}, {200, 0}, {5, 0}, {-130, 0}},      // right
        {{50, 50}, {-200, 0}, {5, 0}, {130, 0}},      // left
        {{300, 300}, {0, 0}, {0, 0}, {-50, 50}},      // both ways: right and bottom win
    };
    for (const Case& c : cases) {
        eng::ui::RectTransform* e = entry(c.size, c.pos);
        content->set_local_position({0, 0});
        UIExtensions::KeepChildInScrollViewPort(*scroll, *e, c.margin);
        const Vec2 p = content->local_position();
        EXPECT_NEAR(p.x, c.moved.x, 1e-3f) << c.pos.x << "," << c.pos.y;
        EXPECT_NEAR(p.y, c.moved.y, 1e-3f) << c.pos.x << "," << c.pos.y;
        eng::destroy(&e->game_object());
        engine->flush_destroyed();
    }
}

}  // namespace
}  // namespace vexlo
