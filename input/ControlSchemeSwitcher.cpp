/*
 * Switches bindings in two ways: by a binding mask set on the whole asset, or by enabling a single
 * map after every map of the asset has been disabled.
 */
#include "input/ControlSchemeSwitcher.h"

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"

namespace vexlo {

void ControlSchemeSwitcher::ActivatePlatformControlScheme(eng::InputActionAsset& asset) {
    asset.set_binding_mask(eng::InputBinding::mask_by_group(GetControlSchemeForPlatform()));
}

std::string ControlSchemeSwitcher::GetControlSchemeForPlatform() { return "Default"; }

void ControlSchemeSwitcher::DisableAllControlSchemes(eng::InputActionAsset& asset) {
    for (const auto& m : asset.maps()) m->disable();
}

void ControlSchemeSwitcher::EnableControlScheme(eng::InputActionAsset& asset, eng::InputActionMap& map,
                                                std::string_view schemeName) {
    DisableAllControlSchemes(asset);
    int index = asset.find_control_scheme(schemeName);
    if (index < 0) {
        eng::log_warning("ControlSchemeSwitcher: no control scheme '" + std::string(schemeName) + "'");
        return;
    }
    // Bindings name the scheme's group, which need not equal the scheme's own name.
    const std::string& group = asset.control_schemes()[static_cast<size_t>(index)].binding_group;
    // One usable binding is enough, so the search ends at the first; a map with no match, or with
    // no bindings, is not enabled.
    for (const eng::InputBinding& b : map.bindings())
        if (b.groups.empty() || b.in_group(group)) {
            map.enable();
            return;
        }
}

}  // namespace vexlo
