/*
 * Converts between world units and pixels for an orthographic view and picks the camera to draw
 * through. Cameras join a shared live list when enabled and leave it when disabled or destroyed,
 * and main() chooses from that list.
 */
#include "engine/render/Camera.h"

namespace eng {

void Camera::describe(Fields<Camera>& f) {
    f.add("orthographic_size", &Camera::orthographic_size)
        .add("background_color", &Camera::background_color)
        .add("depth", &Camera::depth);
}

// The live-list slot is left out on purpose: a copy is not in the list until it is enabled itself.
Camera::Camera(const Camera& o)
    : ComponentOf<Camera>(o), orthographic_size(o.orthographic_size), background_color(o.background_color),
      depth(o.depth), pixel_w_(o.pixel_w_), pixel_h_(o.pixel_h_) {}

Camera::~Camera() { live_.remove(slot_); }

void Camera::on_enable() { live_.add(this, slot_); }
void Camera::on_disable() { live_.remove(slot_); }

void Camera::set_pixel_size(int w, int h) {
    pixel_w_ = w > 0 ? w : 1;
    pixel_h_ = h > 0 ? h : 1;
}

Vec2 Camera::position() const { return owner() ? transform().position() : Vec2{}; }

// With the default 1280x720 view and size 5, a unit is 720 / 10 = 72 pixels, so a camera at the
// origin puts (1, 2) at (712, 216).
Vec2 Camera::world_to_screen(Vec2 world) const {
    Vec2 c = position();
    float ppu = pixels_per_unit();
    return {(world.x - c.x) * ppu + pixel_w_ * 0.5f, pixel_h_ * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::screen_to_world(Vec2 screen) const {
    Vec2 c = position();
    float ppu = pixels_per_unit();
    return {(screen.x - pixel_w_ * 0.5f) / ppu + c.x, (pixel_h_ * 0.5f - screen.y) / ppu + c.y};
}

Rect Camera::world_rect() const {
    Vec2 c = position();
    float h = 2.0f * orthographic_size;
    float w = h * aspect();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : live_.items()) {
        if (!best) {
            best = c;
            continue;
        }
        // The tag outranks depth, so a tagged camera at depth 0 beats an untagged one at 10.
        bool tag_c = c->owner()->compare_tag("MainCamera"), tag_b = best->owner()->compare_tag("MainCamera");
        if (tag_c != tag_b) {
            if (tag_c) best = c;
        } else if (c->depth > best->depth) {
            best = c;
        }
    }
    return best;
}

VEXLO_REGISTER_COMPONENT(Camera);

}  // namespace eng
