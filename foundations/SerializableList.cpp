/*
 * Instantiates the whole list template for int32_t elements.
 */
#include "foundations/SerializableList.h"

namespace vexlo {

template class SerializableList<int32_t>;

}  // namespace vexlo
