/*
 * Registers the row component; its layout work is inherited from LinearLayoutGroup.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(HorizontalLayoutGroup);

}  // namespace eng::ui
