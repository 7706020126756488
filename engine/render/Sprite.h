#pragma once
// A sprite: a named region of an atlas image, with its pivot and pixels per unit.
// `Sprite` is a value type (a reference into the asset store); in JSON it is its
// name, "atlas/region". Unknown names raise DataError.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace eng {

class Atlas;

struct SpriteData {
    std::string name;          // "atlas/region"
    const Atlas* atlas = nullptr;
    Rect rect;                 // pixels in the atlas image, y down from the top
    Vec2 pivot{0.5f, 0.5f};    // normalised, from the bottom-left corner
    float pixels_per_unit = 32.0f;
    // Nine-slice borders in pixels: left, bottom, right, top (0: none).
    float border[4] = {0, 0, 0, 0};
};

class Sprite {
public:
    Sprite() = default;
    explicit Sprite(const SpriteData* d) : data_(d) {}
    // Resolves through the asset store; throws DataError for an unknown name.
    static Sprite named(const std::string& name);

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    const SpriteData* data() const { return data_; }
    const std::string& name() const;
    // Size in world units.
    Vec2 size() const;
    Vec2 pivot() const { return data_ ? data_->pivot : Vec2{0.5f, 0.5f}; }
    bool operator==(const Sprite& o) const { return data_ == o.data_; }

private:
    const SpriteData* data_ = nullptr;
};

void to_json(nlohmann::json& j, const Sprite& s);
void from_json(const nlohmann::json& j, Sprite& s);

}  // namespace eng
