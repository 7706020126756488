#include "engine/core/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <immintrin.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

// The software renderer and the sound mixer want cores of their own.
constexpr int kMostThreads = 4;
// Threads a run may be given at most.
constexpr int kMostThreadsEver = 16;
// Waits between stages this many pauses, then gives the core away between looks.
constexpr int kSpins = 2000;

int default_threads() {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hw, 1, kMostThreads);
}

// The counts of one stage, each on a line of its own.
struct alignas(64) Count {
    std::atomic<uint32_t> n{0};
};

// Per stage, how far each part's share has been taken.
struct alignas(64) Cursors {
    std::atomic<uint32_t> at[kMostThreadsEver];
};

struct Team {
    int threads = default_threads();
    std::unique_ptr<tbb::task_arena> arena;
    std::vector<Cursors> cursors;
    std::vector<Count> done;
    std::vector<uint32_t> size;  // chunks by stage, as the first thread there found
    std::vector<Count> sized;    // 0: not asked, 1: being asked, 2: known
    tbb::task_arena& get() {
        if (!arena) arena = std::make_unique<tbb::task_arena>(threads);
        return *arena;
    }
};

Team& team() {
    static Team t;
    return t;
}

void wait_until(const std::atomic<uint32_t>& a, uint32_t value) {
    for (int spin = 0; a.load(std::memory_order_acquire) < value; ++spin) {
        if (spin < kSpins) _mm_pause();
        else std::this_thread::yield();
    }
}

}  // namespace

int ParallelChunks::threads() { return team().threads; }

void ParallelChunks::set_threads(int n) {
    if (n < 1) {
        log_warning("ParallelChunks.set_threads: " + std::to_string(n) + " threads refused; kept " +
                    std::to_string(team().threads));
        return;
    }
    Team& t = team();
    n = std::min(n, kMostThreadsEver);
    if (n == t.threads) return;
    t.threads = n;
    t.arena.reset();
}

void ParallelChunks::go(const Stages& s) {
    Team& t = team();
    if (s.stages == 0) return;
    const uint32_t first = s.chunks(s.chunks_fn, 0);
    if (first == 0) return;
    const uint32_t parts = std::min(s.widest, static_cast<uint32_t>(t.threads));
    if (parts <= 1) {
        for (uint32_t st = 0; st < s.stages; ++st) {
            const uint32_t n = st == 0 ? first : s.chunks(s.chunks_fn, st);
            if (n == 0) return;
            for (uint32_t k = 0; k < n; ++k) s.call(s.fn, st, k);
        }
        return;
    }
    if (t.cursors.size() < s.stages) {
        t.cursors = std::vector<Cursors>(s.stages);
        t.done = std::vector<Count>(s.stages);
        t.sized = std::vector<Count>(s.stages);
        t.size.assign(s.stages, 0);
    }
    for (uint32_t st = 0; st < s.stages; ++st) {
        for (std::atomic<uint32_t>& a : t.cursors[st].at) a.store(0, std::memory_order_relaxed);
        t.done[st].n.store(0, std::memory_order_relaxed);
        t.sized[st].n.store(0, std::memory_order_relaxed);
    }
    t.size[0] = first;
    t.sized[0].n.store(2, std::memory_order_relaxed);
    // One stage's size is asked by the first thread to get there, the others wait.
    auto size_of = [&](uint32_t st) {
        uint32_t expected = 0;
        if (t.sized[st].n.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
            t.size[st] = s.chunks(s.chunks_fn, st);
            t.sized[st].n.store(2, std::memory_order_release);
        } else {
            wait_until(t.sized[st].n, 2);
        }
        return t.size[st];
    };
    // Each part takes the chunks of its own share of a stage first, so that a thread
    // meets the same work (and memory) from stage to stage, then what is left of the
    // others'.
    auto take_part = [&](uint32_t part) {
        for (uint32_t st = 0; st < s.stages; ++st) {
            const uint32_t n = size_of(st);
            if (n == 0) return;
            Cursors& c = t.cursors[st];
            for (uint32_t i = 0; i < parts; ++i) {
                const uint32_t q = (part + i) % parts;
                const uint32_t from = static_cast<uint32_t>(uint64_t{n} * q / parts);
                const uint32_t to = static_cast<uint32_t>(uint64_t{n} * (q + 1) / parts);
                for (uint32_t k; (k = from + c.at[q].fetch_add(1, std::memory_order_relaxed)) < to;) {
                    s.call(s.fn, st, k);
                    t.done[st].n.fetch_add(1, std::memory_order_release);
                }
            }
            wait_until(t.done[st].n, n);
        }
    };
    t.get().execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<uint32_t>(0, parts, 1),
            [&](const tbb::blocked_range<uint32_t>& r) { take_part(r.begin()); }, tbb::simple_partitioner());
    });
}

}  // namespace eng
