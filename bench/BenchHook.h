#pragma once
// A fixed hook of a benchmark's own, called where the engine's order puts it: the game
// controller's share of a step, or a mark between the hooks of two groups of objects.
#include <functional>

#include "engine/core/Component.h"

namespace bench {

class BenchHook : public eng::ComponentOf<BenchHook> {
public:
    static constexpr const char* TypeName = "BenchHook";
    std::function<void()> call;
    void fixed_update() override {
        if (call) call();
    }
};

}  // namespace bench
