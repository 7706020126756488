/*
 * Gives the core tests a component whose hooks leave a readable trace. Each hook first adds a line
 * to a journal shared by the whole process, then runs the test's own action if there is one, so
 * anything that action triggers is recorded after the hook itself. Tests clear the journal before
 * the part they measure.
 */
#pragma once
// A component that records its hooks, for the core tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace coretest {

// A static inside an inline function is one object for the whole program, so test files including
// this header share one list.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public eng::ComponentOf<Probe> {
public:
    static constexpr const char* TypeName = "CoreTestProbe";
    static void describe(eng::Fields<Probe>& f) {
        f.add("label", &Probe::label).add("target", &Probe::target).add("speed", &Probe::speed);
    }
    std::string label = "p";
    eng::Ref<eng::GameObject> target;
    float speed = 0;
    // Optional actions run inside a hook, after it is recorded.
    std::function<void(Probe&)> on_update, on_disable_do, on_destroy_do, on_awake_do;

    void note(const char* hook) { journal().push_back(label + "." + hook); }
    void awake() override {
        note("awake");
        if (on_awake_do) on_awake_do(*this);
    }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void fixed_update() override { note("fixed"); }
    void update() override {
        note("update");
        if (on_update) on_update(*this);
    }
    void late_update() override { note("late"); }
    void on_disable() override {
        note("disable");
        if (on_disable_do) on_disable_do(*this);
    }
    void on_destroy() override {
        note("destroy");
        if (on_destroy_do) on_destroy_do(*this);
    }
};

// Entries of the journal that start with a label.
inline std::vector<std::string> entries(const std::string& label) {
    // The dot is part of the prefix, so label "a" does not pick up "ab.update"; "a.update" comes
    // back as "update".
    std::vector<std::string> out;
    for (auto& e : journal())
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

}  // namespace coretest
