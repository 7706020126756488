/*
 * Matches an object's rectangle to the sizes its content reports, axis by axis. The layout code
 * drives it through fit_self(), which asks LayoutSizes for the content's sizes and writes to the
 * RectTransform only where the result differs.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(ContentSizeFitter);

VEXLO_UI_ENUM_JSON(FitMode, "fit mode",
                   {{FitMode::Unconstrained, "Unconstrained"},
                    {FitMode::MinSize, "MinSize"},
                    {FitMode::PreferredSize, "PreferredSize"}})

void ContentSizeFitter::describe(Fields<ContentSizeFitter>& f) {
    f.add("horizontal_fit", &ContentSizeFitter::horizontal_fit).add("vertical_fit", &ContentSizeFitter::vertical_fit);
}

// Width is settled before height, so the vertical sizes are asked for with the new width in place.
// With min 80 and preferred 120, MinSize gives 80 and PreferredSize 120.
void ContentSizeFitter::fit_self() {
    RectTransform* rt = game_object().get_component<RectTransform>();
    if (!rt) return;
    for (bool horizontal : {true, false}) {
        FitMode m = horizontal ? horizontal_fit : vertical_fit;
        if (m == FitMode::Unconstrained) continue;
        // The size the content asks for, never its own rectangle read back.
        LayoutSizes s = LayoutSizes::of(game_object(), horizontal, true);
        const float want = m == FitMode::MinSize ? s.min : s.preferred;
        // The rectangle is read again on each pass, since the horizontal pass may have changed it.
        const Rect r = rt->rect();
        if ((horizontal ? r.w : r.h) != want)
            rt->set_size_with_current_anchors(horizontal ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                              want);
    }
}

}  // namespace eng::ui
