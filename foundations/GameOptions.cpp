/*
 * Creates and drops the single options record and passes input binding overrides on to the UI's
 * action asset.
 */
#include "foundations/GameOptions.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/ui/EventSystem.h"

namespace vexlo {

void GameOptions::Init() {
    if (owned_) throw std::logic_error("Instance already initialized");
    owned_ = std::make_unique<GameOptions>();
}

void GameOptions::setInputJson(const std::string& v) {
    // Stored before the lookups, so the text is kept even when there is no event system, map or
    // asset to load it into.
    json_string = v;
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::InputActionMap* map = es ? es->actions() : nullptr;
    eng::InputActionAsset* asset = map ? map->asset() : nullptr;
    if (!asset) return;
    if (v.empty())
        asset->remove_all_binding_overrides();
    else
        asset->load_binding_overrides_from_json(v, true);
}

void GameOptions::Reset() {
    owned_.reset();
    // The text is static and not part of the record, so it needs its own clearing.
    json_string.clear();
}

}  // namespace vexlo
