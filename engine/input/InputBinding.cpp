/*
 * Answers questions about a binding: which groups it carries, whether a mask lets it through, and
 * what text a player sees for its path. Group lists are split on demand from the ';'-separated
 * string, and group matching builds on that split. Matching compares text through
 * InputDevice::same_name, so case does not matter there. Nothing is cached, so an edited field or
 * override counts from the next call.
 */
#include "engine/input/InputBinding.h"

#include <utility>

#include "engine/input/InputDevice.h"

namespace eng {

std::vector<std::string> InputBinding::split_groups(std::string_view groups) {
    std::vector<std::string> out;
    size_t start = 0;
    // The `<=` sends the last group down the same path as the others: end becomes size(), start
    // becomes size() + 1 and the loop stops. Empty pieces are dropped, so "Pad;;Keys;" gives "Pad"
    // and "Keys".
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
    // A binding without groups fails as soon as the mask names one, since in_group has nothing to
    // compare it with.
    if (!mask.groups.empty()) {
        bool any = false;
        for (const std::string& g : split_groups(mask.groups))
            if (in_group(g)) any = true;
        if (!any) return false;
    }
    return true;
}

namespace {

// Tries the symbol table first, then function keys, then splits the name into words. The table
// lookup is case-sensitive, unlike the mask comparisons.
std::string key_words(std::string_view name) {
    static const std::pair<const char*, const char*> symbols[] = {
        {"backquote", "`"}, {"quote", "'"},     {"semicolon", ";"},    {"comma", ","},        {"period", "."},
        {"slash", "/"},     {"backslash", "\\"}, {"leftBracket", "["}, {"rightBracket", "]"}, {"minus", "-"},
        {"equals", "="},
    };
    for (const auto& [n, sym] : symbols)
        if (name == n) return sym;
    // F1..F12 stay one word.
    if (name.size() >= 2 && (name[0] == 'f' || name[0] == 'F') &&
        name.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        std::string out = "F";
        out.append(name.substr(1));
        return out;
    }
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        const bool prev_digit = i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9';
        // A space goes before a capital and wherever a run of digits begins or ends:
        // "leftStickPress" gives "Left Stick Press" and "numpad0" gives "Numpad 0".
        if (i > 0 && (upper || (digit && !prev_digit) || (!digit && prev_digit))) out += ' ';
        const bool word_start = out.empty() || out.back() == ' ';
        out += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

std::string InputBinding::display_string(std::string_view path) {
    // "<Layout>/control/part": the words of the control and its part.
    if (!path.empty() && path.front() == '<') {
        const size_t close = path.find('>');
        // An unclosed '<' leaves nothing to show. Otherwise the rest starts with '/', whose empty
        // first piece is skipped below, so "<Gamepad>/leftStick/up" reads "Left Stick Up".
        path = close == std::string_view::npos ? std::string_view{} : path.substr(close + 1);
    }
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty()) {
            if (!out.empty()) out += ' ';
            out += key_words(part);
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

std::string InputBinding::display_string() const { return is_composite ? std::string{} : display_string(effective_path()); }

}  // namespace eng
