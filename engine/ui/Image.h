#pragma once
// A sprite (or a plain colour when it has none) drawn in its rectangle.
//   Simple: the whole sprite stretched, or fitted inside when preserve_aspect.
//   Sliced: nine slices by the sprite's borders; the corners keep their size
//           (border pixels times pixels_per_unit_multiplier, shrunk to fit).
//   Filled: the part fill_amount (0..1) of the sprite along fill_method, from
//           fill_origin (0: left or bottom, 1: right or top).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };
void to_json(nlohmann::json& j, const ImageType& t);
void from_json(const nlohmann::json& j, ImageType& t);
void to_json(nlohmann::json& j, const FillMethod& m);
void from_json(const nlohmann::json& j, FillMethod& m);

class Image : public ComponentOf<Image, Graphic> {
public:
    static constexpr const char* TypeName = "Image";
    static void describe(Fields<Image>& f);

    Sprite sprite;
    ImageType image_type = ImageType::Simple;
    bool preserve_aspect = false;
    bool fill_center = true;
    float pixels_per_unit_multiplier = 1.0f;
    FillMethod fill_method = FillMethod::Horizontal;
    int fill_origin = 0;
    float fill_amount = 1.0f;

    void draw(UiPainter& painter, float alpha) override;
    // The sprite's size in pixels (0 without a sprite).
    Vec2 native_size() const;

private:
    void draw_part(UiPainter& p, const Basis& b, const Rect& local, float u0, float v0, float u1, float v1, Color c) const;
};

}  // namespace eng::ui
