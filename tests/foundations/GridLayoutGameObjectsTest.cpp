/*
 * Checks that the grid component places the children of its own game object in rows of three
 * around the parent's position, and that the component type can be found by name in the registry.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "foundations/GridLayoutGameObjects.h"

using namespace vexlo;

TEST(GridLayoutGameObjects, AlignsChildrenOnACentredGrid) {
    eng::Engine engine;
    eng::GameObject* go = engine.scenes().active_scene().create("Grid");
    go->transform().set_position({10, 20});
    auto* grid = go->add_component<GridLayoutGameObjects>();
    grid->Align();  // no children: nothing happens
    for (int i = 0; i < 7; ++i) eng::GameObject::create(std::string(1, static_cast<char>('a' + i)), go);
    grid->Align();
    auto pos = [&](int i) { return go->transform().child(static_cast<size_t>(i)).position(); };
    // 7 children, 3 columns: 3 rows; the first row lies one unit below the centre row.
    EXPECT_EQ(pos(0), eng::Vec2(9, 19));
    EXPECT_EQ(pos(1), eng::Vec2(10, 19));
    EXPECT_EQ(pos(2), eng::Vec2(11, 19));
    // Index 4 is row 1, column 1, the middle of the 3 by 3 grid, so it lands on the parent itself
    // at (10, 20).
    EXPECT_EQ(pos(4), eng::Vec2(10, 20));
    EXPECT_EQ(pos(6), eng::Vec2(9, 21));

    ASSERT_NE(eng::ComponentRegistry::get().find("GridLayoutGameObjects"), nullptr);
}
