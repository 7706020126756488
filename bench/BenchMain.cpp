// The one entry point of vexlo-bench; benchmarks live in the other files here.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
