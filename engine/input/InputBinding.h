#pragma once
// One binding of an action map: a control path, or a composite head followed by
// its named parts. An override path (from rebinding or stored overrides) replaces
// the path while it is set.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct InputBinding {
    std::string name;          // a composite's name, or a part's name inside its composite
    std::string id;            // unique identifier
    std::string path;          // "<Keyboard>/w", or the composite type "2DVector"
    std::string interactions;
    std::string processors;    // "StickDeadzone(min=0.2)"
    std::string groups;        // binding groups, separated by ';'
    std::string action;        // name of the action it drives
    bool is_composite = false;
    bool is_part_of_composite = false;

    std::string override_path;
    std::string override_interactions;
    std::string override_processors;

    const std::string& effective_path() const { return override_path.empty() ? path : override_path; }
    const std::string& effective_processors() const {
        return override_processors.empty() ? processors : override_processors;
    }
    const std::string& effective_interactions() const {
        return override_interactions.empty() ? interactions : override_interactions;
    }
    bool has_overrides() const {
        return !override_path.empty() || !override_interactions.empty() || !override_processors.empty();
    }

    // True when one of the ';'-separated groups equals `group` (case-insensitive).
    bool in_group(std::string_view group) const;

    // A mask that lets through bindings of one group.
    static InputBinding mask_by_group(std::string group);
    // Mask matching: every non-empty field of the mask must match this binding
    // (groups: any group of the mask is one of the binding's; paths: the effective path).
    bool matches(const InputBinding& mask) const;

    static std::vector<std::string> split_groups(std::string_view groups);

    // What a player reads for the effective path: "<Keyboard>/w" -> "W", "upArrow" ->
    // "Up Arrow", "semicolon" -> ";", "<Gamepad>/buttonSouth" -> "Button South";
    // "" for a composite head or no path.
    std::string display_string() const;
    static std::string display_string(std::string_view path);
};

}  // namespace eng
