#pragma once
// On an open dropdown's list with a scroll view: keeps the selected entry inside the
// viewport, once when the list opens and again whenever the selection moves.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class AutoscrollDropdown : public eng::ComponentOf<AutoscrollDropdown> {
public:
    static constexpr const char* TypeName = "AutoscrollDropdown";
    static void describe(eng::Fields<AutoscrollDropdown>& f);

    AutoscrollDropdown() = default;
    AutoscrollDropdown(const AutoscrollDropdown& o);

    void ScrollToSelection();

    void start() override;
    void update() override;

private:
    eng::Ref<eng::GameObject> last_;
};

}  // namespace vexlo
