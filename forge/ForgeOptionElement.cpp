/*
 * Registers the component and turns a picker's grid element back into the part it holds.
 */
#include "forge/ForgeOptionElement.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ForgeOptionElement);

std::shared_ptr<ForgePart> ForgeOptionElement::PartOf(IChallengeLockableElement* e) {
    if (auto* w = dynamic_cast<ForgeOptionElement*>(e)) return w->part;
    return nullptr;
}

}  // namespace vexlo
