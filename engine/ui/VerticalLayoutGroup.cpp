/*
 * Registers the column layout component; the layout itself comes from LinearLayoutGroup.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(VerticalLayoutGroup);

}  // namespace eng::ui
