#pragma once
// Figures the benchmarks report: step times as median, mean and 99th percentile, and
// how deep the members of a crowd of circles overlap. Each figure is kept by name so
// that the end of the run can set a benchmark beside its anchor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace bench {

struct Summary {
    double median = 0, mean = 0, p99 = 0;
};

inline Summary summarize(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    s.p99 = v[std::min(v.size() - 1, (v.size() * 99) / 100)];
    return s;
}

// The figures of the run so far, by benchmark ("BM_LevelUpdateCrowd/3000") and figure
// name, for the closing table.
inline std::map<std::string, std::map<std::string, double>>& figures() {
    static std::map<std::string, std::map<std::string, double>> f;
    return f;
}

// One benchmark's figures: each goes to the state's counters and to the run's figures.
class Figures {
public:
    Figures(benchmark::State& state, std::string key) : state_(state), key_(std::move(key)) {}
    // `name`_median, _mean and _p99.
    void add(const std::string& name, const Summary& s) {
        add(name + "_median", s.median);
        add(name + "_mean", s.mean);
        add(name + "_p99", s.p99);
    }
    void add(const std::string& name, double value) {
        state_.counters[name] = value;
        figures()[key_][name] = value;
    }

private:
    benchmark::State& state_;
    std::string key_;
};

// Each member's deepest overlap with another member (0 when it touches none), for
// circles of one radius: a sweep along x.
inline std::vector<double> overlap_depths(std::vector<eng::Vec2> c, float radius) {
    std::sort(c.begin(), c.end(), [](eng::Vec2 a, eng::Vec2 b) { return a.x < b.x; });
    std::vector<double> deepest(c.size(), 0.0);
    const float reach = 2.0f * radius;
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size() && c[j].x - c[i].x < reach; ++j) {
            const float d = reach - (c[j] - c[i]).magnitude();
            if (d <= 0) continue;
            deepest[i] = std::max(deepest[i], static_cast<double>(d));
            deepest[j] = std::max(deepest[j], static_cast<double>(d));
        }
    return deepest;
}

}  // namespace bench
