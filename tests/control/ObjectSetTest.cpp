#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Long runs of adds, removes (some before a compaction, some after), re-adds, clears and
// compactions agree with a plain list kept beside: the same members in the same slots,
// each found at its slot, the removed ones nowhere.
TEST(ObjectSetTest, ManyChangesAgreeWithAPlainList) {
    eng::Engine engine;
    std::vector<eng::GameObject*> go;
    for (int i = 0; i < 64; ++i) go.push_back(eng::GameObject::create("m" + std::to_string(i)));
    ObjectSet<eng::GameObject> set;
    std::vector<eng::GameObject*> slots;  // nullptr: a hole not yet closed
    std::mt19937 rng(11);
    auto member = [&](eng::GameObject* g) { return std::find(slots.begin(), slots.end(), g) != slots.end(); };
    for (int step = 0; step < 4000; ++step) {
        eng::GameObject* g = go[rng() % go.size()];
        const unsigned what = rng() % 100;
        if (what < 50) {
            EXPECT_EQ(set.add(g), !member(g));
            if (!member(g)) slots.push_back(g);
        } else if (what < 85) {
            const bool was = member(g);
            EXPECT_EQ(set.remove(g), was);
            if (was) *std::find(slots.begin(), slots.end(), g) = nullptr;
        } else if (what < 99) {
            set.compact();
            slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
        } else {
            set.clear();
            slots.clear();
        }
        ASSERT_EQ(set.slots(), slots.size()) << "step " << step;
        ASSERT_EQ(set.size(), static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](auto* p) { return p; })));
        for (size_t k = 0; k < slots.size(); ++k) ASSERT_EQ(set.slot(k).get(), slots[k]) << "step " << step;
        for (eng::GameObject* o : go) {
            const auto it = std::find(slots.begin(), slots.end(), o);
            ASSERT_EQ(set.contains(o), it != slots.end());
            if (it == slots.end()) { ASSERT_FALSE(set.slot_of(o).has_value()); }
            else ASSERT_EQ(set.slot_of(o), static_cast<size_t>(it - slots.begin())) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace vexlo
