/*
 * Explicitly instantiates the counter for int32_t keys, so its members are compiled here.
 */
#include "foundations/CountingList.h"

namespace vexlo {

template class CountingList<int32_t>;

}  // namespace vexlo
