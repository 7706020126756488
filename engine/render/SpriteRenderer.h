#pragma once
// Draws one sprite at its object's transform: tint colour with alpha, flips,
// and the lit or unlit material (lit sprites take the scene's 2D lights). Below an
// integrity of 1 the sprite dissolves: a noise pattern over its area drops the
// cells whose value falls under the threshold and fades those just above it.
// With a drawing size the sprite is stretched over it, or tiled at its own size.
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
    // The drawing size in world units before scale; (0, 0): the sprite's own size.
    Vec2 size{};
    // With a drawing size: repeated at the sprite's own size from the bottom-left
    // corner (the last row and column cut), not stretched.
    bool tiled = false;

    SpriteRenderer() { kind_ = Kind::Sprite; }
    void set_sprite(const std::string& name) { sprite = Sprite::named(name); }
    Rect bounds() const override;
    // The drawn size in world units before scale: the drawing size, else the sprite's.
    Vec2 drawn_size() const;
    // The sprite's corners in the world (bottom-left, bottom-right, top-right,
    // top-left of the image) and its bounding box, and the object's world position
    // when asked; false without a sprite.
    bool world_quad(Vec2 corners[4], Rect& box, Vec2* position = nullptr) const;
};

}  // namespace eng
