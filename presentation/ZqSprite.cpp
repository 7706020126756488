/*
 * Forwards colour, sprite and sorting layer straight to the SpriteRenderer that awake looks up on
 * the same object; no values are copied here, so changes made on the renderer itself show at once.
 * While that reference is empty, setters do nothing and getters fall back to defaults.
 */
#include "presentation/ZqSprite.h"

#include <cmath>

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ZqSprite);

void ZqSprite::awake() { SRenderer = game_object().get_component<eng::SpriteRenderer>(); }

// Without a renderer the answer is white at alpha 0, so opacity() reads 0.
eng::Color ZqSprite::color() const {
    const eng::SpriteRenderer* r = SRenderer.get();
    return r ? r->color : eng::Color{1, 1, 1, 0};
}

void ZqSprite::set_color(eng::Color c) {
    if (eng::SpriteRenderer* r = SRenderer.get()) r->color = c;
}

void ZqSprite::set_opacity(float a) {
    if (eng::SpriteRenderer* r = SRenderer.get()) r->color.a = a;
}

const eng::Sprite& ZqSprite::Texture2D() const {
    static const eng::Sprite none;
    const eng::SpriteRenderer* r = SRenderer.get();
    return r ? r->sprite : none;
}

void ZqSprite::set_Texture2D(const eng::Sprite& s) {
    if (eng::SpriteRenderer* r = SRenderer.get()) r->sprite = s;
}

int ZqSprite::width() const {
    const eng::SpriteData* d = Texture2D().data();
    return d ? static_cast<int>(d->rect.w) : 24;
}

int ZqSprite::height() const {
    const eng::SpriteData* d = Texture2D().data();
    return d ? static_cast<int>(d->rect.h) : 24;
}

void ZqSprite::set_viewport(const std::string& sorting_layer) {
    if (eng::SpriteRenderer* r = SRenderer.get()) r->sorting_layer = sorting_layer;
}

const std::string& ZqSprite::viewport() const {
    static const std::string none;
    const eng::SpriteRenderer* r = SRenderer.get();
    return r ? r->sorting_layer : none;
}

// Each call also sets the depth to 1, replacing any other local z the object had.
void ZqSprite::pos(float x, float y) {
    transform().set_position({x, y});
    transform().set_local_z(1.0f);
}

// Depth counts too: differences of 2, 3 and 6 give 7.
float ZqSprite::distance_from(const ZqSprite& other) const {
    const eng::Vec2 d = transform().position() - other.transform().position();
    const float dz = transform().local_z() - other.transform().local_z();
    return std::sqrt(d.x * d.x + d.y * d.y + dz * dz);
}

}  // namespace vexlo
