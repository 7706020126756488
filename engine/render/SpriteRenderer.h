#pragma once
// Draws one sprite at its object's transform: tint colour with alpha, flips,
// and the lit or unlit material (lit sprites take the scene's 2D lights). Below an
// integrity of 1 the sprite dissolves: a noise pattern over its area drops the
// cells whose value falls under the threshold and fades those just above it.
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

class SpriteRenderer : public ComponentOf<SpriteRenderer, Renderer> {
public:
    static constexpr const char* TypeName = "SpriteRenderer";
    static void describe(Fields<SpriteRenderer>& f);

    Sprite sprite;
    Color color = Color::white();
    bool flip_x = false;
    bool flip_y = false;
    SpriteMaterial material = SpriteMaterial::Lit;
    // 1: whole; toward 0 the dissolve eats the sprite; 0 or less: nothing drawn.
    float integrity = 1.0f;

    SpriteRenderer() { kind_ = Kind::Sprite; }
    void set_sprite(const std::string& name) { sprite = Sprite::named(name); }
    Rect bounds() const override;
    // The sprite's corners in the world (bottom-left, bottom-right, top-right,
    // top-left of the image) and its bounding box; false without a sprite.
    bool world_quad(Vec2 corners[4], Rect& box) const;
};

}  // namespace eng
