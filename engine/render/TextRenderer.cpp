/*
 * Stores a text component's settings and finds the area its line covers. Measuring asks the
 * current render system and falls back to an estimate when there is none, so bounds() gives an
 * answer in either case.
 */
#include "engine/render/TextRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void to_json(nlohmann::json& j, const TextAlign& a) {
    j = a == TextAlign::Left ? "Left" : a == TextAlign::Right ? "Right" : "Center";
}

void from_json(const nlohmann::json& j, TextAlign& a) {
    // A value that is not a string throws from the JSON library here, before the DataError below
    // is reached.
    std::string s = j.get<std::string>();
    if (s == "Left") a = TextAlign::Left;
    else if (s == "Center") a = TextAlign::Center;
    else if (s == "Right") a = TextAlign::Right;
    else throw DataError("unknown alignment '" + s + "' (Left, Center or Right)");
}

void TextRenderer::describe(Fields<TextRenderer>& f) {
    f.add("text", &TextRenderer::text)
        .add("font", &TextRenderer::font)
        .add("font_size", &TextRenderer::font_size)
        .add("color", &TextRenderer::color)
        .add("alignment", &TextRenderer::alignment)
        .add("screen_space", &TextRenderer::screen_space)
        .add("material", &TextRenderer::material);
    describe_renderer(f);
}

Vec2 TextRenderer::measure(float pixel_size) const {
    if (RenderSystem* rs = RenderSystem::current()) return rs->measure_text(font, pixel_size, text);
    return RenderSystem::estimate_text(pixel_size, text);
}

Rect TextRenderer::bounds() const {
    Vec2 p = transform().position();
    // A position in pixels has no extent in world units, so the box is an empty one at that point.
    if (screen_space) return {p.x, p.y, 0, 0};
    const float ppu = 32.0f;
    Vec2 size = measure(font_size) / ppu;
    // The position is the left edge, right edge or middle of the line. Text measured at 96 by 24
    // pixels is 3 by 0.75 units; centred at (10, 5), its box starts at (8.5, 4.625).
    float x = alignment == TextAlign::Left ? p.x : alignment == TextAlign::Right ? p.x - size.x : p.x - size.x * 0.5f;
    return {x, p.y - size.y * 0.5f, size.x, size.y};
}

VEXLO_REGISTER_COMPONENT(TextRenderer);

}  // namespace eng
