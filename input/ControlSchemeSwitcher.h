#pragma once
// Selects which bindings of an action asset act: the game runs everything under
// the binding group "Default".
#include <string>
#include <string_view>

namespace eng {
class InputActionAsset;
class InputActionMap;
}  // namespace eng

namespace vexlo {

class ControlSchemeSwitcher {
public:
    // Masks the asset to the bindings of the group "Default".
    static void ActivatePlatformControlScheme(eng::InputActionAsset& asset);
    static std::string GetControlSchemeForPlatform();
    // Disables every map of the asset.
    static void DisableAllControlSchemes(eng::InputActionAsset& asset);
    // Disables every map, then enables `map` when one of its bindings has no groups or is in
    // the binding group of the scheme named `schemeName`. An unknown scheme is logged and
    // leaves every map disabled.
    static void EnableControlScheme(eng::InputActionAsset& asset, eng::InputActionMap& map, std::string_view schemeName);
};

}  // namespace vexlo
