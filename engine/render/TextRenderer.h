#pragma once
// A line of text drawn with a TrueType font. In the world (default) it sits at
// the object's position and font_size is its pixel height at 32 pixels per unit;
// with screen_space the position is in screen pixels (top-left origin, y down)
// and font_size is in screen pixels.
#include <string>

#include "engine/render/Renderer.h"

namespace eng {

enum class TextAlign { Left, Center, Right };
void to_json(nlohmann::json& j, const TextAlign& a);
void from_json(const nlohmann::json& j, TextAlign& a);

class TextRenderer : public ComponentOf<TextRenderer, Renderer> {
public:
    static constexpr const char* TypeName = "TextRenderer";
    static void describe(Fields<TextRenderer>& f);

    std::string text;
    std::string font = "DejaVu Sans";
    float font_size = 24.0f;
    Color color = Color::white();
    TextAlign alignment = TextAlign::Center;
    bool screen_space = false;
    SpriteMaterial material = SpriteMaterial::Unlit;

    TextRenderer() { kind_ = Kind::Text; }
    // Size in pixels at the given pixel height (measured by the drawing back end).
    Vec2 measure(float pixel_size) const;
    Rect bounds() const override;
};

}  // namespace eng
