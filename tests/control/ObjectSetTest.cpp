#include <gtest/gtest.h>

#include <vector>

#include "control/ObjectSet.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace vexlo {
namespace {

// After holes close, the members keep their order, every slot index answers for its
// member, and removing, re-adding and compacting again still agree.
TEST(ObjectSetTest, CompactionKeepsOrderAndEverySlotIndex) {
    eng::Engine engine;
    std::vector<eng::GameObject*> go;
    for (int i = 0; i < 12; ++i) go.push_back(eng::GameObject::create("m" + std::to_string(i)));
    ObjectSet<eng::GameObject> set;
    for (eng::GameObject* g : go) ASSERT_TRUE(set.add(g));
    for (int i : {0, 3, 4, 11}) ASSERT_TRUE(set.remove(go[static_cast<size_t>(i)]));
    set.compact();

    auto check = [&](const std::vector<int>& expected) {
        ASSERT_EQ(set.size(), expected.size());
        ASSERT_EQ(set.slots(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            eng::GameObject* g = go[static_cast<size_t>(expected[k])];
            EXPECT_EQ(set.slot(k).get(), g) << "slot " << k;
            EXPECT_EQ(set.slot_of(g), k) << "member " << expected[k];
            EXPECT_TRUE(set.contains(g));
        }
    };
    check({1, 2, 5, 6, 7, 8, 9, 10});
    EXPECT_FALSE(set.contains(go[3]));
    EXPECT_FALSE(set.slot_of(go[0]).has_value());

    // A member removed after a compaction is found at its new slot.
    ASSERT_TRUE(set.remove(go[6]));
    EXPECT_FALSE(set.add(go[5]));  // still a member
    ASSERT_TRUE(set.add(go[3]));   // back, at the end
    set.compact();
    check({1, 2, 5, 7, 8, 9, 10, 3});
    set.compact();  // nothing to close
    check({1, 2, 5, 7, 8, 9, 10, 3});
}

}  // namespace
}  // namespace vexlo
