#pragma once
// Sizes its own rectangle to its content on each axis: Unconstrained leaves the
// size, MinSize and PreferredSize take the minimum or preferred size of the
// object's layout group or text (a scroll view's content growing with its rows).
#include "engine/ui/LayoutController.h"
#include "engine/core/Registry.h"

namespace eng::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };
void to_json(nlohmann::json& j, const FitMode& m);
void from_json(const nlohmann::json& j, FitMode& m);

class ContentSizeFitter : public ComponentOf<ContentSizeFitter, LayoutController> {
public:
    static constexpr const char* TypeName = "ContentSizeFitter";
    static void describe(Fields<ContentSizeFitter>& f);

    FitMode horizontal_fit = FitMode::Unconstrained;
    FitMode vertical_fit = FitMode::Unconstrained;

    void fit_self() override;
};

}  // namespace eng::ui
