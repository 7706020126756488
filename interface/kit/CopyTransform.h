#pragma once
// Copies one UI rectangle's layout (place, size, anchors, pivot, rotation, scale)
// onto the rectangle of its own object, when a scene event calls it.
#include "engine/core/Registry.h"

namespace eng::ui {
class RectTransform;
}

namespace vexlo {

class CopyTransform : public eng::ComponentOf<CopyTransform> {
public:
    static constexpr const char* TypeName = "CopyTransform";
    static void describe(eng::Fields<CopyTransform>& f);

    // The source rectangle.
    eng::Ref<eng::ui::RectTransform> RectTransform;

    // Nothing without a source or while disabled.
    void UpdateRectTransform();
    static void CopyRectTransform(eng::ui::RectTransform& source, eng::ui::RectTransform& target);
};

}  // namespace vexlo
