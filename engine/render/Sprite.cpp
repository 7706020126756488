/*
 * Ties sprite values to entries of the asset store and to JSON, where an empty sprite is written
 * as null and read back from it.
 */
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/render/Assets.h"

namespace eng {

Sprite Sprite::named(const std::string& name) { return Sprite(&Assets::get().sprite(name)); }

const std::string& Sprite::name() const {
    // Static, so the returned reference stays valid for an empty sprite.
    static const std::string none;
    return data_ ? data_->name : none;
}

// A region of 64 by 32 pixels at 32 pixels per unit is 2 by 1 units.
Vec2 Sprite::size() const {
    if (!data_) return {};
    return {data_->rect.w / data_->pixels_per_unit, data_->rect.h / data_->pixels_per_unit};
}

void to_json(nlohmann::json& j, const Sprite& s) {
    if (s.valid()) j = s.name();
    else j = nullptr;
}

void from_json(const nlohmann::json& j, Sprite& s) {
    if (j.is_null()) {
        s = Sprite();
        return;
    }
    if (!j.is_string()) throw DataError("a sprite is named by a string \"atlas/region\"");
    s = Sprite::named(j.get<std::string>());
}

}  // namespace eng
