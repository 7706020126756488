/*
 * Turns layer names into drawing positions, using an ordered list, an alias map and a change
 * counter held in function-local statics. A lookup tries the list, then an alias, then "Default",
 * so an alias for a name that is itself in the list has no effect. Redefining the list or adding
 * an alias raises the counter.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::vector<std::string>& list() {
    static std::vector<std::string> l = {"Background", "Default", "Foreground", "UI"};
    return l;
}
std::map<std::string, std::string>& aliases() {
    static std::map<std::string, std::string> a;
    return a;
}
uint32_t& gen() {
    static uint32_t g = 1;
    return g;
}
}  // namespace

uint32_t SortingLayers::generation() { return gen(); }

void SortingLayers::define(std::vector<std::string> names) {
    ++gen();
    // order_of() falls back to this entry by calling itself, so a list without it would make that
    // call recurse without end. {"A", "B"} becomes {"Default", "A", "B"}, which moves A from 0 to
    // 1.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    list() = std::move(names);
}

const std::vector<std::string>& SortingLayers::names() { return list(); }

void SortingLayers::alias(const std::string& name, const std::string& layer) {
    if (name == layer) return;
    ++gen();
    aliases()[name] = layer;
}

bool SortingLayers::exists(const std::string& name) {
    auto& l = list();
    return std::find(l.begin(), l.end(), name) != l.end();
}

int SortingLayers::order_of(const std::string& name) {
    auto& l = list();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    // The target is looked up in the list alone, so aliases do not chain.
    if (auto a = aliases().find(name); a != aliases().end())
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i] == a->second) return static_cast<int>(i);
    static std::set<std::string> reported;
    if (reported.insert(name).second) log_warning("unknown sorting layer '" + name + "'; drawn with Default");
    return order_of("Default");
}

}  // namespace eng
