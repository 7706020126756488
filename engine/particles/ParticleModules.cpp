/*
 * Evaluates keyed curves and gradients over a particle's life and converts them to and from JSON.
 * Both share one template for the lookup, which needs keys in time order; loading sorts them,
 * while code that fills the keys directly must keep that order itself.
 */
#include "engine/particles/ParticleModules.h"

#include <algorithm>

namespace eng {

namespace {
// Times outside the keys hold the nearest end value. Between (0, 1) and (0.5, 3), t = 0.25 gives u
// = 0.5 and the value 2.
template <class V, class Lerp>
V evaluate_keys(const std::vector<std::pair<float, V>>& keys, float t, V none, Lerp lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float u = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
            return lerp(keys[i - 1].second, keys[i].second, u);
        }
    }
    return keys.back().second;
}

template <class V>
void sort_keys(std::vector<std::pair<float, V>>& keys) {
    // Stable, so two keys at the same time keep their written order and form a step: the first
    // value holds at that time, the second applies just after it.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
}
}  // namespace

float FloatCurve::evaluate(float t) const {
    // Without keys the result is 1, which leaves a multiplied size unchanged; white does the same
    // for colours.
    return evaluate_keys(keys, t, 1.0f, [](float a, float b, float u) { return a + (b - a) * u; });
}

Color ColorGradient::evaluate(float t) const {
    return evaluate_keys(keys, t, Color::white(), [](Color a, Color b, float u) { return Color::lerp(a, b, u); });
}

// Keys as [[time, value], ...].
void to_json(nlohmann::json& j, const FloatCurve& c) {
    j = nlohmann::json::array();
    for (auto& [t, v] : c.keys) j.push_back({t, v});
}
void from_json(const nlohmann::json& j, FloatCurve& c) {
    c.keys.clear();
    for (auto& k : j) c.keys.emplace_back(k.at(0).get<float>(), k.at(1).get<float>());
    sort_keys(c.keys);
}
void to_json(nlohmann::json& j, const ColorGradient& g) {
    j = nlohmann::json::array();
    for (auto& [t, c] : g.keys) j.push_back({t, c});
}
void from_json(const nlohmann::json& j, ColorGradient& g) {
    g.keys.clear();
    for (auto& k : j) g.keys.emplace_back(k.at(0).get<float>(), k.at(1).get<Color>());
    sort_keys(g.keys);
}

}  // namespace eng
