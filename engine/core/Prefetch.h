#pragma once
// Asks for the memory of an object early, ahead of a loop's use of it: for loops that
// walk records in order whose objects lie anywhere in memory.
#include <cstddef>

namespace eng {

inline void prefetch(const void* p, size_t size = 1) {
    const char* c = static_cast<const char*>(p);
    for (size_t line = 0; line < size; line += 64) __builtin_prefetch(c + line);
    __builtin_prefetch(c + size - 1);
}

}  // namespace eng
