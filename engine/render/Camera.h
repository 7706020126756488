#pragma once
// Orthographic camera. The view is 2 * orthographic_size world units high and
// aspect times that wide, centred on the object's position (rotation is ignored).
// Screen coordinates are pixels with the origin at the top-left, y down.
#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"

namespace eng {

class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* TypeName = "Camera";
    static void describe(Fields<Camera>& f);

    Camera() = default;
    Camera(const Camera& o);
    ~Camera() override;

    float orthographic_size = 5.0f;
    Color background_color{0.1f, 0.1f, 0.14f, 1.0f};
    int depth = 0;  // the main camera is the live one with the highest depth, MainCamera tag first

    // Pixel size of the view it draws into (set by the renderer each frame).
    void set_pixel_size(int w, int h);
    int pixel_width() const { return pixel_w_; }
    int pixel_height() const { return pixel_h_; }
    float aspect() const { return pixel_h_ > 0 ? float(pixel_w_) / float(pixel_h_) : 1.0f; }
    float pixels_per_unit() const { return orthographic_size > 0 ? pixel_h_ / (2.0f * orthographic_size) : 1.0f; }

    Vec2 position() const;
    Vec2 world_to_screen(Vec2 world) const;
    Vec2 screen_to_world(Vec2 screen) const;
    // The world area in view.
    Rect world_rect() const;

    // The camera the renderer draws through; nullptr when none is live.
    static Camera* main();
    static const std::vector<Camera*>& all_live() { return live_.items(); }

    void on_enable() override;
    void on_disable() override;

private:
    static inline LiveSet<Camera> live_;
    size_t slot_ = LiveSet<Camera>::npos;
    int pixel_w_ = 1280, pixel_h_ = 720;
};

}  // namespace eng
