// Work in chunks on several threads: every chunk once, stages in order, the same
// result on one thread and on several.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ParallelChunks.h"

namespace eng {
namespace {

class ParallelChunksTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        before_ = ParallelChunks::threads();
        ParallelChunks::set_threads(GetParam());
    }
    void TearDown() override { ParallelChunks::set_threads(before_); }
    int before_ = 1;
};

TEST_P(ParallelChunksTest, RunsEveryChunkOnce) {
    for (uint32_t chunks : {0u, 1u, 3u, 64u, 1000u}) {
        std::vector<std::atomic<int>> calls(chunks);
        ParallelChunks::run(chunks, [&](uint32_t k) { calls[k].fetch_add(1); });
        for (uint32_t k = 0; k < chunks; ++k) EXPECT_EQ(calls[k].load(), 1) << chunks << " chunks, chunk " << k;
    }
}

// Each stage's chunks read what every chunk of the stage before wrote; a stage of no
// chunks ends the run, and the stages after it are never asked for.
TEST_P(ParallelChunksTest, StagesGoInOrderAndEndAtOneWithoutChunks) {
    constexpr uint32_t kStages = 40, kWidth = 9;
    std::vector<std::vector<uint64_t>> v(kStages, std::vector<uint64_t>(kWidth, 0));
    std::vector<int> asked(kStages, 0);
    auto chunks = [&](uint32_t s) -> uint32_t {
        ++asked[s];
        return s == 30 ? 0 : kWidth - s % 3;
    };
    ParallelChunks::run_stages(kStages, chunks, [&](uint32_t s, uint32_t k) {
        // The later chunks take longer: a stage begun early would read them unfinished.
        std::atomic<uint32_t> spin{0};
        while (spin.fetch_add(1, std::memory_order_relaxed) < 3000 * k) {
        }
        uint64_t sum = 0;
        if (s > 0)
            for (uint64_t x : v[s - 1]) sum += x;
        v[s][k] = sum + k + 1;
    }, kWidth);
    std::vector<uint64_t> want(kWidth, 0);
    for (uint32_t s = 0; s < 30; ++s) {
        uint64_t sum = 0;
        for (uint64_t x : want) sum += x;
        std::vector<uint64_t> next(kWidth, 0);
        for (uint32_t k = 0; k < kWidth - s % 3; ++k) next[k] = sum + k + 1;
        want = std::move(next);
        EXPECT_EQ(v[s], want) << "stage " << s;
        EXPECT_EQ(asked[s], 1) << "stage " << s;
    }
    for (uint32_t s = 30; s < kStages; ++s) EXPECT_EQ(asked[s], s == 30 ? 1 : 0) << "stage " << s;
}

// Under a hold the threads that joined stay between runs: many short runs, one after
// another, each with its work on the caller's stack, run every chunk once, and never
// after the run has returned (a thread coming late to a finished run leaves it alone,
// whether the run after it has fewer stages, more, or more than were ever asked for).
TEST_P(ParallelChunksTest, RunsUnderAHoldEachRunWholeAndOnlyWhileItLasts) {
    std::atomic<int> late{0};
    std::set<std::thread::id> seen;
    std::mutex m;
    {
        ParallelChunks::Hold hold;
        ParallelChunks::Hold nested;  // holds nest: the inner one lets nothing go
        for (int r = 0; r < 2000; ++r) {
            const uint32_t chunks = 1 + static_cast<uint32_t>(r % 13);
            const uint32_t stages = r % 700 == 699 ? 64 + static_cast<uint32_t>(r / 700) * 64 : 1 + r % 4;
            std::vector<std::atomic<int>> calls(chunks);
            std::atomic<bool> live{true};
            auto fn = [&](uint32_t s, uint32_t k) {
                if (!live.load()) late.fetch_add(1);
                calls[k].fetch_add(1);
                if (s == 0 && k == 0) {
                    std::lock_guard<std::mutex> lock(m);
                    seen.insert(std::this_thread::get_id());
                }
            };
            // Every stage's chunks each count again.
            ParallelChunks::run_stages(stages, [&](uint32_t) { return chunks; }, fn, chunks);
            live.store(false);
            for (uint32_t k = 0; k < chunks; ++k)
                ASSERT_EQ(calls[k].load(), static_cast<int>(stages)) << "run " << r << ", chunk " << k;
        }
    }
    EXPECT_EQ(late.load(), 0);
    EXPECT_LE(seen.size(), static_cast<size_t>(GetParam()));
    // After the hold, runs go as before.
    std::vector<std::atomic<int>> calls(50);
    ParallelChunks::run(50, [&](uint32_t k) { calls[k].fetch_add(1); });
    for (auto& c : calls) EXPECT_EQ(c.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelChunksTest, ::testing::Values(1, 3, 8));

TEST(ParallelChunks, ACountBelowOneIsRefusedWithAWarning) {
    const int before = ParallelChunks::threads();
    std::vector<std::string> warnings;
    const int sink = add_log_sink([&](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    for (int n : {0, -3}) ParallelChunks::set_threads(n);
    remove_log_sink(sink);
    EXPECT_EQ(ParallelChunks::threads(), before);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("0 threads refused"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace eng
