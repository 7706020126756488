#pragma once
// A list that keeps only its newest entries when added to with Add.
#include <cstdint>
#include <cstddef>
#include <vector>

namespace vexlo {

template <class T>
class FixedList : public std::vector<T> {
public:
    int32_t maxsize = 0;

    explicit FixedList(int32_t size) : maxsize(size) {
        if (size > 0) this->reserve(static_cast<size_t>(size) + 1);
    }

    // Appends, then drops the oldest entries while more than maxsize remain.
    void Add(const T& item) {
        this->push_back(item);
        const size_t keep = maxsize > 0 ? static_cast<size_t>(maxsize) : 0;
        if (this->size() > keep) this->erase(this->begin(), this->begin() + static_cast<std::ptrdiff_t>(this->size() - keep));
    }
};

}  // namespace vexlo
