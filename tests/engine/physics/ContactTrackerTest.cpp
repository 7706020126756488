/*
 * Feeds ContactTracker one step at a time, begin(), an add() for each touching pair, then
 * finish(), and checks the changes finish() hands to its callback. The tracker keeps its pairs
 * between steps, and comparing the new ones with them gives enter, stay or exit, so a test must
 * run its steps on one tracker. After finish(), pairs() shows the order and generations kept.
 */
#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::ContactTracker;

struct Step {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // slots, generation 1
};

// Runs the steps and writes each step's changes as "enter 1-2", "stay 1-2", "exit 1-2".
std::vector<std::vector<std::string>> run(ContactTracker& t, const std::vector<Step>& steps,
                                          const std::set<uint32_t>& dead = {}) {
    std::vector<std::vector<std::string>> out;
    for (const Step& s : steps) {
        t.begin();
        for (auto [i, j] : s.pairs) t.add(i, 1, j, 1);
        std::vector<std::string> log;
        t.finish([&](uint32_t slot, uint32_t) { return !dead.count(slot); },
                 [&](ContactTracker::Change c, const ContactTracker::Pair& p) {
                     const char* w = c == ContactTracker::Change::Enter  ? "enter "
                                     : c == ContactTracker::Change::Stay ? "stay "
                                                                         : "exit ";
                     log.push_back(w + std::to_string(p.a()) + "-" + std::to_string(p.b()));
                 });
        out.push_back(log);
    }
    return out;
}

TEST(ContactTracker, EnterStayExitInKeyOrderWhicheverWayPairsAreGiven) {
    ContactTracker t;
    auto log = run(t, {{{{5, 2}, {1, 9}}}, {{{2, 5}, {3, 4}}}, {{}}});
    using L = std::vector<std::string>;
    EXPECT_EQ(log[0], (L{"enter 1-9", "enter 2-5"}));
    // Exits are merged into key order, not grouped at the end: 1-9 leads because its lower slot is
    // 1. The pair given as 5, 2 before and 2, 5 now is one contact, so it stays.
    EXPECT_EQ(log[1], (L{"exit 1-9", "stay 2-5", "enter 3-4"}));
    EXPECT_EQ(log[2], (L{"exit 2-5", "exit 3-4"}));
}

TEST(ContactTracker, ReusedSlotIsANewContactAndADeadColliderGetsNoExit) {
    ContactTracker t;
    t.begin();
    t.add(1, 1, 2, 1);
    t.add(3, 1, 4, 1);
    t.finish([](uint32_t, uint32_t) { return true; }, [](ContactTracker::Change, const ContactTracker::Pair&) {});
    // Slot 2 now holds another collider (generation 2); slot 4's collider stopped reporting.
    t.begin();
    t.add(2, 2, 1, 1);
    std::vector<std::pair<ContactTracker::Change, uint64_t>> got;
    t.finish([](uint32_t slot, uint32_t) { return slot != 4; },
             [&](ContactTracker::Change c, const ContactTracker::Pair& p) { got.emplace_back(c, p.key); });
    // The old 1-2 pair also ends without an exit, although the alive test accepts slot 2.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, ContactTracker::Change::Enter);
    EXPECT_EQ(t.pairs()[0].gb, 2u);
}

TEST(ContactTracker, LargeStepsSortLikeSmallOnes) {
    // Past the size where the radix sort takes over, the order stays the key order.
    ContactTracker t;
    t.begin();
    // 919 shares no factor with 1000, so the first slots are 500 different values from 1000 up,
    // and the second stay below 997: no pair repeats or joins a slot to itself.
    for (uint32_t k = 0; k < 500; ++k) t.add((k * 7919u) % 1000u + 1000u, 1, (k * 104729u) % 997u, 1);
    t.finish([](uint32_t, uint32_t) { return true; }, [](ContactTracker::Change, const ContactTracker::Pair&) {});
    const auto& p = t.pairs();
    ASSERT_EQ(p.size(), 500u);
    for (size_t i = 1; i < p.size(); ++i) EXPECT_LT(p[i - 1].key, p[i].key);
}

}  // namespace
