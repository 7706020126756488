/*
 * Switches a page's linked hint objects on and off along with the page, skipping empty entries, so
 * whoever toggles the page need not know them.
 */
#include "forge/ForgeTutorialPage.h"

#include "engine/core/GameObject.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ForgeTutorialPage);

void ForgeTutorialPage::describe(eng::Fields<ForgeTutorialPage>& f) { f.add("hints", &ForgeTutorialPage::hints); }

void ForgeTutorialPage::on_enable() {
    for (auto& h : hints)
        if (eng::GameObject* g = h.get()) g->set_active(true);
}

void ForgeTutorialPage::on_disable() {
    for (auto& h : hints)
        if (eng::GameObject* g = h.get()) g->set_active(false);
}

}  // namespace vexlo
