#include "interface/kit/CopyTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace vexlo {

void CopyTransform::describe(eng::Fields<CopyTransform>& f) { f.add("RectTransform", &CopyTransform::RectTransform); }
VEXLO_REGISTER_COMPONENT(CopyTransform);

void CopyTransform::UpdateRectTransform() {
    eng::ui::RectTransform* source = RectTransform.get();
    eng::ui::RectTransform* target = game_object().get_component<eng::ui::RectTransform>();
    if (!source || !target || !enabled()) return;
    CopyRectTransform(*source, *target);
}

void CopyTransform::CopyRectTransform(eng::ui::RectTransform& source, eng::ui::RectTransform& target) {
    source.force_update_rectangle();
    eng::Transform& t = target.transform();
    // Anchors, pivot and size before the place: a place set first would be read
    // against the old anchors and move with the new ones.
    target.set_size_delta(source.size_delta());
    target.set_anchors(source.anchor_min(), source.anchor_max());
    target.set_pivot(source.pivot());
    t.set_local_rotation(source.transform().local_rotation());
    t.set_local_scale(source.transform().local_scale());
    const eng::Vec2 world = source.transform().position();
    target.set_local_position(t.parent() ? t.parent()->inverse_transform_point(world) : world);
}

}  // namespace vexlo
