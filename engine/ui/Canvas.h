#pragma once
// The root of a UI tree: it sizes its rectangle to the screen, lays out the tree
// (only the rectangles that changed) and draws it in the renderer's UI pass,
// above the world, in sibling order (later children in front). Canvases draw by
// sort_order, then in the order they came alive.
//
// Scaling: ConstantPixelSize multiplies by scale_factor; ScaleWithScreenSize keeps
// reference_resolution in view, matching the width (match 0), the height (match 1)
// or a blend between them on a logarithmic scale.
//
// UI world space is screen pixels with the origin at the bottom-left, y up.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"

namespace eng {
class RenderSystem;
}

namespace eng::ui {

class Graphic;
class RectTransform;
class UiPainter;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
void to_json(nlohmann::json& j, const CanvasScaleMode& m);
void from_json(const nlohmann::json& j, CanvasScaleMode& m);

class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr const char* TypeName = "Canvas";
    static void describe(Fields<Canvas>& f);

    CanvasScaleMode scale_mode = CanvasScaleMode::ScaleWithScreenSize;
    float scale_factor = 1.0f;  // ConstantPixelSize
    Vec2 reference_resolution{1280.0f, 720.0f};
    float match_width_or_height = 0.5f;
    int sort_order = 0;

    Canvas() = default;
    Canvas(const Canvas& o);
    ~Canvas() override;

    // Scale from canvas units to pixels for a screen size.
    float scale_for(Vec2 screen) const;
    float current_scale() const { return scale_; }
    RectTransform& rect_transform();

    // Sizes the root to the screen and recomputes what changed.
    void update_layout();
    void draw(UiPainter& painter);
    // Topmost raycast targets under a point (window pixels, y down), front first.
    void raycast(Vec2 screen, std::vector<Graphic*>& hits);

    // Live canvases, in draw order (back to front).
    static std::vector<Canvas*> all_sorted();
    static void force_update_canvases();
    // The screen in pixels: the renderer's output, else the fallback (1280x720).
    static Vec2 screen_size();
    static void set_fallback_screen_size(Vec2 s) { fallback_screen_ = s; }
    // The part of the screen free of notches and rounded corners, in pixels from the
    // bottom-left: the whole screen unless a safe area was set (a device that has one,
    // or a test). Clamped to the screen.
    static Rect safe_area();
    static void set_safe_area(const Rect* area) { has_safe_area_ = area != nullptr; if (area) safe_area_ = *area; }
    // Window pixels (y down) to UI world (y up) and back.
    static Vec2 screen_to_world(Vec2 screen);
    static Vec2 world_to_screen(Vec2 world);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    static inline LiveSet<Canvas> live_;
    static inline Vec2 fallback_screen_{1280.0f, 720.0f};
    static inline Rect safe_area_{};
    static inline bool has_safe_area_ = false;
    static inline uint64_t next_serial_ = 0;
    size_t slot_ = LiveSet<Canvas>::npos;
    uint64_t serial_ = 0;
    float scale_ = 1.0f;
};

}  // namespace eng::ui
