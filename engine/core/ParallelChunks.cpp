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

// A run's shared counts carry its tag (the run's number) in their upper half: a thread
// still at a run that has ended meets other tags and leaves without touching anything,
// so the caller waits only for chunks being run, never for a thread that is not.
constexpr uint64_t tagged(uint32_t tag, uint32_t low = 0) { return uint64_t{tag} << 32 | low; }
constexpr uint32_t tag_of(uint64_t v) { return static_cast<uint32_t>(v >> 32); }
constexpr uint32_t low_of(uint64_t v) { return static_cast<uint32_t>(v); }
// A stage's size: 0 not asked, kAsking being asked, else known (kKnown + chunks).
constexpr uint32_t kAsking = 1;
constexpr uint32_t kKnown = 2;

// One stage of a run, each count on a line of its own: how far each part's share has
// been taken, the chunks done, and its size.
struct Stage {
    struct alignas(64) Count {
        std::atomic<uint64_t> n{0};
    };
    Count at[kMostThreadsEver];
    Count done;
    Count sized;
};

// What a held thread needs of a run, copied while the run stays open; the work itself
// lies on the caller's stack and is reached only through a chunk taken from the run.
struct RunView {
    uint32_t tag = 0, stages = 0, parts = 0;
    Stage* st = nullptr;
    uint32_t (*chunks)(void*, uint32_t) = nullptr;
    void (*call)(void*, uint32_t, uint32_t) = nullptr;
    void* chunks_fn = nullptr;
    void* fn = nullptr;
};

struct Team {
    int threads = default_threads();
    std::unique_ptr<tbb::task_arena> arena;
    // The stages' counts; those outgrown are kept, since a late thread may still look
    // at them (and meet old tags).
    std::unique_ptr<Stage[]> stage;
    uint32_t capacity = 0;
    std::vector<std::unique_ptr<Stage[]>> outgrown;
    uint32_t runs = 0;
    // Holding the threads between runs: the holds alive, and the session of threads they
    // asked for (odd while those may take part; a thread of an older one leaves).
    int holds = 0;
    bool joined = false;  // this hold's threads were asked for
    std::atomic<uint32_t> session{0};
    // The run open to the held threads: its tag times two, plus one while open. What
    // they need of it is written while none is open.
    std::atomic<uint64_t> job{0};
    std::atomic<Stage*> v_stage{nullptr};
    std::atomic<uint32_t> v_stages{0}, v_parts{0};
    std::atomic<uint32_t (*)(void*, uint32_t)> v_chunks{nullptr};
    std::atomic<void (*)(void*, uint32_t, uint32_t)> v_call{nullptr};
    std::atomic<void*> v_chunks_fn{nullptr}, v_fn{nullptr};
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

// Spins, then gives the core away between looks, until done(value of a) is true.
template <class Done>
uint64_t wait_for(const std::atomic<uint64_t>& a, Done&& done) {
    for (int spin = 0;; ++spin) {
        const uint64_t v = a.load(std::memory_order_acquire);
        if (done(v)) return v;
        if (spin < kSpins) _mm_pause();
        else std::this_thread::yield();
    }
}

// One part of run r: the chunks of its own share of each stage first, so that a thread
// meets the same work (and memory) from stage to stage, then what is left of the
// others'. The caller's part waits for every stage to be done; a held thread's leaves
// at the last stage, or as soon as it meets another run's tag.
void take_part(const RunView& r, uint32_t part, bool caller) {
    const uint32_t tag = r.tag;
    // One stage's size is asked by the first thread to get there, the others wait.
    auto size_of = [&](uint32_t st, uint32_t& n) {
        std::atomic<uint64_t>& sized = r.st[st].sized.n;
        uint64_t v = sized.load(std::memory_order_acquire);
        if (v == tagged(tag) && sized.compare_exchange_strong(v, tagged(tag, kAsking), std::memory_order_acq_rel)) {
            n = r.chunks(r.chunks_fn, st);
            sized.store(tagged(tag, kKnown + n), std::memory_order_release);
            return true;
        }
        v = wait_for(sized, [tag](uint64_t x) { return tag_of(x) != tag || low_of(x) >= kKnown; });
        if (tag_of(v) != tag) return false;
        n = low_of(v) - kKnown;
        return true;
    };
    for (uint32_t st = 0; st < r.stages; ++st) {
        uint32_t n = 0;
        if (!size_of(st, n) || n == 0) return;
        Stage& stage = r.st[st];
        for (uint32_t i = 0; i < r.parts; ++i) {
            const uint32_t q = (part + i) % r.parts;
            const uint32_t from = static_cast<uint32_t>(uint64_t{n} * q / r.parts);
            const uint32_t to = static_cast<uint32_t>(uint64_t{n} * (q + 1) / r.parts);
            std::atomic<uint64_t>& at = stage.at[q].n;
            for (uint64_t v = at.load(std::memory_order_relaxed);;) {
                if (tag_of(v) != tag) return;
                const uint32_t k = from + low_of(v);
                if (k >= to) break;
                // Taken: the run cannot end before this chunk is done.
                if (!at.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) continue;
                r.call(r.fn, st, k);
                stage.done.n.fetch_add(1, std::memory_order_release);
                v = at.load(std::memory_order_relaxed);
            }
        }
        if (!caller && st + 1 == r.stages) return;
        const uint64_t d = wait_for(stage.done.n, [tag, n](uint64_t x) { return tag_of(x) != tag || low_of(x) >= n; });
        if (tag_of(d) != tag) return;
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
            // The run as it was opened, if it is still the one open once read.
            RunView r;
            r.tag = static_cast<uint32_t>(j >> 1);
            r.st = t.v_stage.load(std::memory_order_seq_cst);
            r.stages = t.v_stages.load(std::memory_order_seq_cst);
            r.parts = t.v_parts.load(std::memory_order_seq_cst);
            r.chunks = t.v_chunks.load(std::memory_order_seq_cst);
            r.call = t.v_call.load(std::memory_order_seq_cst);
            r.chunks_fn = t.v_chunks_fn.load(std::memory_order_seq_cst);
            r.fn = t.v_fn.load(std::memory_order_seq_cst);
            if (t.job.load(std::memory_order_seq_cst) == j && part < r.parts) take_part(r, part, false);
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
    if (t.capacity < s.stages) {
        if (t.stage) t.outgrown.push_back(std::move(t.stage));
        t.capacity = std::max(s.stages, 2 * t.capacity);
        t.stage = std::make_unique<Stage[]>(t.capacity);
    }
    // A new tag, never 0 (the counts' first value).
    if (++t.runs == 0) t.runs = 1;
    const uint32_t tag = t.runs;
    for (uint32_t st = 0; st < s.stages; ++st) {
        Stage& g = t.stage[st];
        for (Stage::Count& a : g.at) a.n.store(tagged(tag), std::memory_order_relaxed);
        g.done.n.store(tagged(tag), std::memory_order_relaxed);
        g.sized.n.store(tagged(tag, st == 0 ? kKnown + first : 0), std::memory_order_relaxed);
    }
    RunView r{tag, s.stages, parts, t.stage.get(), s.chunks, s.call, s.chunks_fn, s.fn};
    if (t.holds == 0) {
        t.get().execute([&] {
            tbb::parallel_for(
                tbb::blocked_range<uint32_t>(0, parts, 1),
                [&](const tbb::blocked_range<uint32_t>& b) { take_part(r, b.begin(), false); },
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
    t.v_stage.store(r.st, std::memory_order_seq_cst);
    t.v_stages.store(r.stages, std::memory_order_seq_cst);
    t.v_parts.store(r.parts, std::memory_order_seq_cst);
    t.v_chunks.store(r.chunks, std::memory_order_seq_cst);
    t.v_call.store(r.call, std::memory_order_seq_cst);
    t.v_chunks_fn.store(r.chunks_fn, std::memory_order_seq_cst);
    t.v_fn.store(r.fn, std::memory_order_seq_cst);
    t.job.store(uint64_t{tag} << 1 | 1, std::memory_order_seq_cst);
    t.ring();
    take_part(r, 0, true);
    // Every chunk is done: a held thread still at this run meets a closed job or, at
    // the counts, the next run's tag.
    t.job.store(uint64_t{tag} << 1, std::memory_order_seq_cst);
}

}  // namespace eng
