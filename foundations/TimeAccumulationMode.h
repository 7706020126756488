#pragma once
// How a running countdown is extended by a new duration.
#include <cstdint>

namespace vexlo {

enum class TimeAccumulationMode : int32_t {
    Add = 0,  // the new seconds are added to what remains
    Max = 1,  // the larger of the two remains
};

}  // namespace vexlo
