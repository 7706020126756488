#include "foundations/GameOptions.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace vexlo {

void GameOptions::Init() {
    if (owned_) throw std::logic_error("Instance already initialized");
    owned_ = std::make_unique<GameOptions>();
}

void GameOptions::setInputJson(const std::string& v) {
    json_string = v;
    if (!ApplyToCurrentEventSystem) return;
    eng::safe_call("binding overrides", [&] { ApplyToCurrentEventSystem(v); });
}

void GameOptions::Reset() {
    owned_.reset();
    json_string.clear();
}

}  // namespace vexlo
