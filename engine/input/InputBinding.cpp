#include "engine/input/InputBinding.h"

#include "engine/input/InputDevice.h"

namespace eng {

std::vector<std::string> InputBinding::split_groups(std::string_view groups) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= groups.size()) {
        size_t end = groups.find(';', start);
        if (end == std::string_view::npos) end = groups.size();
        if (end > start) out.emplace_back(groups.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool InputBinding::in_group(std::string_view group) const {
    for (const std::string& g : split_groups(groups))
        if (InputDevice::same_name(g, group)) return true;
    return false;
}

InputBinding InputBinding::mask_by_group(std::string group) {
    InputBinding b;
    b.groups = std::move(group);
    return b;
}

bool InputBinding::matches(const InputBinding& mask) const {
    if (!mask.id.empty() && !InputDevice::same_name(mask.id, id)) return false;
    if (!mask.name.empty() && !InputDevice::same_name(mask.name, name)) return false;
    if (!mask.action.empty() && !InputDevice::same_name(mask.action, action)) return false;
    if (!mask.path.empty() && !InputDevice::same_name(mask.effective_path(), effective_path())) return false;
    if (!mask.groups.empty()) {
        bool any = false;
        for (const std::string& g : split_groups(mask.groups))
            if (in_group(g)) any = true;
        if (!any) return false;
    }
    return true;
}

}  // namespace eng
