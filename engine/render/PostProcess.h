#pragma once
// The frame's colour adjustments, applied after the world is drawn and before
// screen overlays: exposure in stops (each +1 doubles the brightness) and a
// colour filter that multiplies every pixel. The live one with the highest
// priority applies.
#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"

namespace eng {

class PostProcess : public ComponentOf<PostProcess> {
public:
    static constexpr const char* TypeName = "PostProcess";
    static void describe(Fields<PostProcess>& f);

    PostProcess() = default;
    PostProcess(const PostProcess& o);
    ~PostProcess() override;

    float exposure = 0.0f;
    Color color_filter = Color::white();
    int priority = 0;

    // Per-channel multiplier applied to the frame (exposure times filter).
    Color multiplier() const;

    void on_enable() override;
    void on_disable() override;
    static PostProcess* active();

private:
    static inline LiveSet<PostProcess> live_;
    size_t slot_ = LiveSet<PostProcess>::npos;
};

}  // namespace eng
