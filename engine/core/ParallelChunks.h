#pragma once
// Work split across threads, for the engine's own passes. The caller cuts its work into
// chunks fixed by the work alone (never by the number of threads), each chunk writing
// only its own slots, and merges what they made in chunk order: a run then gives the
// same bits on any number of threads.
//
// A run may go in stages, one after another: the chunks of a stage start only once
// every chunk of the one before is done. The threads are oneTBB's; each that joins
// takes the next chunk not yet taken, so a run never waits for a thread still waking
// (the calling one starts at once, and may do everything), and a thread between two
// stages waits only for chunks that others are running: a run ends as soon as its
// chunks are done, whatever the threads that took none are doing. Engine-internal.
#include <cstdint>
#include <type_traits>

namespace eng {

class ParallelChunks {
public:
    // Calls fn(chunk) once for every chunk of [0, chunks) and returns when all are done.
    template <class F>
    static void run(uint32_t chunks, F&& fn) {
        run(chunks, fn, chunks);
    }
    // The same, with no more threads than `widest` taking part (with one, none is woken):
    // small chunks balance the threads, and a small run of them stays on the calling one.
    template <class F>
    static void run(uint32_t chunks, F&& fn, uint32_t widest) {
        run_stages(1, [chunks](uint32_t) { return chunks; }, [&fn](uint32_t, uint32_t c) { fn(c); }, widest);
    }
    // For each stage s of [0, stages) in turn, calls fn(s, chunk) once for every chunk of
    // [0, chunks(s)). chunks(s) is asked once, when every earlier stage is done, by one
    // of the threads; a stage of no chunks ends the run. `widest`: the most chunks any
    // stage has; no more threads than that take part (with one, none is woken).
    template <class C, class F>
    static void run_stages(uint32_t stages, C&& chunks, F&& fn, uint32_t widest) {
        using CT = std::remove_reference_t<C>;
        using FT = std::remove_reference_t<F>;
        const Stages s{stages, widest, [](void* c, uint32_t st) { return (*static_cast<CT*>(c))(st); },
                       [](void* f, uint32_t st, uint32_t k) { (*static_cast<FT*>(f))(st, k); },
                       const_cast<void*>(static_cast<const void*>(&chunks)),
                       const_cast<void*>(static_cast<const void*>(&fn))};
        go(s);
    }
    // While one is alive, the threads that joined a run stay between runs, waiting for
    // the next, instead of going to sleep and being woken for each (a wake costs the
    // caller more than a short run's work). They join at the first run that wants them,
    // so a pass whose runs all stay on the calling thread wakes none, and they go when
    // the last hold does. On the thread that runs; holds may nest; not during a run.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    // How many threads a run may use (the calling one counted), at least 1.
    static int threads();
    // Sets it (1: the calling thread alone); a count below 1 is refused with a warning.
    // Not while a run or a hold is on.
    static void set_threads(int n);

private:
    struct Stages {
        uint32_t stages, widest;
        uint32_t (*chunks)(void*, uint32_t);
        void (*call)(void*, uint32_t, uint32_t);
        void* chunks_fn;
        void* fn;
    };
    static void go(const Stages& s);
    static void held_thread(uint32_t session, uint32_t part);
};

}  // namespace eng
