#pragma once
// A signed colour offset added to the finished world (after post-processing,
// before screen overlays): positive channels brighten, negative ones darken. A
// scene keeps one live tint; an offset of zero changes nothing.
#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"

namespace eng {

class ScreenTint : public ComponentOf<ScreenTint> {
public:
    static constexpr const char* TypeName = "ScreenTint";
    static void describe(Fields<ScreenTint>& f);

    ScreenTint() = default;
    ScreenTint(const ScreenTint& o);
    ~ScreenTint() override;

    // Red, green and blue offsets in 0..1 units (-1 removes a channel); alpha unused.
    Color additive{0, 0, 0, 1};

    void on_enable() override;
    void on_disable() override;
    static ScreenTint* active();

private:
    static inline LiveSet<ScreenTint> live_;
    size_t slot_ = LiveSet<ScreenTint>::npos;
};

}  // namespace eng
