/*
 * Keeps the enabled colour adjustments in one shared live set, filled by on_enable and emptied by
 * on_disable, and picks the one whose multiplier the frame takes.
 */
#include "engine/render/PostProcess.h"

#include <cmath>

namespace eng {

void PostProcess::describe(Fields<PostProcess>& f) {
    f.add("exposure", &PostProcess::exposure).add("color_filter", &PostProcess::color_filter).add("priority", &PostProcess::priority);
}

// The slot is not copied: a copy is outside the live set until its own on_enable.
PostProcess::PostProcess(const PostProcess& o)
    : ComponentOf<PostProcess>(o), exposure(o.exposure), color_filter(o.color_filter), priority(o.priority) {}

PostProcess::~PostProcess() { live_.remove(slot_); }
void PostProcess::on_enable() { live_.add(this, slot_); }
void PostProcess::on_disable() { live_.remove(slot_); }

Color PostProcess::multiplier() const {
    float m = std::exp2(exposure);
    return {color_filter.r * m, color_filter.g * m, color_filter.b * m, 1.0f};
}

PostProcess* PostProcess::active() {
    PostProcess* best = nullptr;
    // On equal priority the one met first in the set stays.
    for (PostProcess* p : live_.items())
        if (!best || p->priority > best->priority) best = p;
    return best;
}

VEXLO_REGISTER_COMPONENT(PostProcess);

}  // namespace eng
