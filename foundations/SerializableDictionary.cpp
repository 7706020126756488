/*
 * Instantiates the whole dictionary template for int32_t keys and values.
 */
#include "foundations/SerializableDictionary.h"

namespace vexlo {

template class SerializableDictionary<int32_t, int32_t>;

}  // namespace vexlo
