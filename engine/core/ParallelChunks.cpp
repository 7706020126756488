#include "engine/core/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
// A held thread that has waited this long for the next run sleeps until one comes: long
// enough for the serial parts of a large crowd's step (its rounds, Box2D's step), whose
// end would otherwise wake it, a cost to the caller and a late start.
constexpr auto kHeldAwake = std::chrono::milliseconds(2);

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
    // Holding the threads between runs: the holds alive, and the session of threads they
    // asked for (odd while those may take part; a thread of an older one leaves).
    int holds = 0;
    bool joined = false;  // this hold's threads were asked for
    std::atomic<uint32_t> session{0};
    // The run open to the held threads (odd while open), its stages and parts, and the
    // held threads inside it: a run ends only when none is.
    std::atomic<uint64_t> job{0};
    const void* stages = nullptr;
    uint32_t parts = 0;
    std::atomic<int> inside{0};
    // Rung at each run opened to the held threads and when their session ends, for the
    // ones asleep.
    std::atomic<uint32_t> bell{0};
    void ring() {
        bell.fetch_add(1, std::memory_order_seq_cst);
        bell.notify_all();
    }
    std::atomic<int> alive{0};  // held threads asked for and not yet gone
    tbb::task_arena& get() {
        if (!arena) arena = std::make_unique<tbb::task_arena>(threads);
        return *arena;
    }
    // Until every held thread asked for has gone (they go as soon as their session has
    // ended); at exit, not longer than a moment.
    void let_go(std::chrono::steady_clock::duration most = std::chrono::hours(1)) {
        const auto until = std::chrono::steady_clock::now() + most;
        while (alive.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    ~Team() { let_go(std::chrono::milliseconds(100)); }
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
    t.let_go();
    t.threads = n;
    t.arena.reset();
}

ParallelChunks::Hold::Hold() { ++team().holds; }

ParallelChunks::Hold::~Hold() {
    Team& t = team();
    if (--t.holds > 0 || !t.joined) return;
    t.joined = false;
    t.session.fetch_add(1, std::memory_order_seq_cst);  // even: the held threads leave
    t.ring();
}

// A thread held for a session: takes its part of each run opened to it, and waits in
// between (awake for a while, then asleep until the bell), until the session ends.
void ParallelChunks::held_thread(uint32_t session, uint32_t part) {
    Team& t = team();
    uint64_t seen = 0;
    auto since = std::chrono::steady_clock::now();
    for (int spin = 0; t.session.load(std::memory_order_seq_cst) == session;) {
        const uint32_t bell = t.bell.load(std::memory_order_seq_cst);
        const uint64_t j = t.job.load(std::memory_order_seq_cst);
        if ((j & 1) && j != seen) {
            seen = j;
            spin = 0;
            since = std::chrono::steady_clock::now();
            // In, then sure the run is still open: a run that ended may have taken its
            // stages with it, and its caller waits for no thread that came in after.
            t.inside.fetch_add(1, std::memory_order_seq_cst);
            if (t.job.load(std::memory_order_seq_cst) == j && part < t.parts)
                take_part(*static_cast<const Stages*>(t.stages), t.parts, part);
            t.inside.fetch_sub(1, std::memory_order_seq_cst);
            continue;
        }
        if (++spin < kSpins) {
            _mm_pause();
        } else if (std::chrono::steady_clock::now() - since < kHeldAwake) {
            std::this_thread::yield();
        } else {
            // Nothing opened or ended since the bell was read: asleep until it rings.
            t.bell.wait(bell, std::memory_order_seq_cst);
            spin = 0;
            since = std::chrono::steady_clock::now();
        }
    }
    t.alive.fetch_sub(1, std::memory_order_release);
}

// Each part takes the chunks of its own share of a stage first, so that a thread meets
// the same work (and memory) from stage to stage, then what is left of the others'.
void ParallelChunks::take_part(const Stages& s, uint32_t parts, uint32_t part) {
    Team& t = team();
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
    if (t.holds == 0) {
        t.get().execute([&] {
            tbb::parallel_for(
                tbb::blocked_range<uint32_t>(0, parts, 1),
                [&](const tbb::blocked_range<uint32_t>& r) { take_part(s, parts, r.begin()); },
                tbb::simple_partitioner());
        });
        return;
    }
    // Held: the threads of this session are asked for once, and each run is opened to
    // them; the calling thread starts at once and takes what they have not.
    if (!t.joined) {
        t.joined = true;
        const uint32_t session = t.session.fetch_add(1, std::memory_order_seq_cst) + 1;
        for (int part = 1; part < t.threads; ++part) {
            t.alive.fetch_add(1, std::memory_order_relaxed);
            t.get().enqueue([session, part] { held_thread(session, static_cast<uint32_t>(part)); });
        }
    }
    t.stages = &s;
    t.parts = parts;
    const uint64_t open = t.job.fetch_add(1, std::memory_order_seq_cst) + 1;
    t.ring();
    take_part(s, parts, 0);
    t.job.store(open + 1, std::memory_order_seq_cst);
    for (int spin = 0; t.inside.load(std::memory_order_seq_cst) > 0; ++spin) {
        if (spin < kSpins) _mm_pause();
        else std::this_thread::yield();
    }
}

}  // namespace eng
