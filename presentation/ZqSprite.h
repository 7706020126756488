#pragma once
// A sprite object as the weather handles it: position, zoom, opacity, sprite and
// sorting layer of its renderer, plus a little per-sprite state.
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

class ZqSprite : public eng::ComponentOf<ZqSprite> {
public:
    static constexpr const char* TypeName = "ZqSprite";

    eng::Ref<eng::SpriteRenderer> SRenderer;
    std::optional<std::vector<int>> Data;
    int ID = 0;

    eng::Color color() const;
    void set_color(eng::Color c);
    float opacity() const { return color().a; }
    void set_opacity(float a);
    const eng::Sprite& Texture2D() const;
    void set_Texture2D(const eng::Sprite& s);
    // The sprite's size in pixels, truncated; 24 without a sprite.
    int width() const;
    int height() const;
    void set_viewport(const std::string& sorting_layer);
    const std::string& viewport() const;
    float zoom() const { return transform().local_scale().x; }
    void set_zoom(float v) { transform().set_local_scale({v, v}); }
    void offset(float dx, float dy) { transform().set_position(transform().position() + eng::Vec2{dx, dy}); }
    void pos(float x, float y);
    float distance_from(const ZqSprite& other) const;

    void awake() override;
};

}  // namespace vexlo
