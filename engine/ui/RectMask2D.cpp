/*
 * Registers the clipping component, which has no fields to describe.
 */
#include "engine/ui/RectMask2D.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(RectMask2D);

}  // namespace eng::ui
