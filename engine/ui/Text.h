#pragma once
// Text in its rectangle, drawn with a TrueType font (SDL2_ttf through the renderer).
// Alignment on both axes, word wrapping at the rectangle's width less the margins
// (left, top, right, bottom; Chinese and Japanese wrap between characters), and with
// rich_text these tags:
//   <color=#rrggbb[aa]> ... </color>     <size=20> or <size=150%> ... </size>
//   <sprite name="icon">                 an inline sprite of sprite_atlas, one line high
// Unknown tags stay as they are written. The layout is redone only when the text,
// the style or the rectangle changed. A text in the default family draws in the
// selected locale's family (one with the Chinese glyphs, say). An outline (a colour
// and a width in canvas units) draws the glyphs in that colour around the text, so
// that it reads over a busy background.
#include <array>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/Localization.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

enum class VerticalAlign { Top, Middle, Bottom };
void to_json(nlohmann::json& j, const VerticalAlign& a);
void from_json(const nlohmann::json& j, VerticalAlign& a);

class Text : public ComponentOf<Text, Graphic> {
public:
    static constexpr const char* TypeName = "Text";
    static void describe(Fields<Text>& f);

    std::string text;
    std::string font = Localization::kDefaultFont;
    float font_size = 24.0f;
    TextAlign alignment = TextAlign::Left;
    VerticalAlign vertical_alignment = VerticalAlign::Top;
    bool wrap = true;
    bool rich_text = true;
    std::array<float, 4> margins{0, 0, 0, 0};  // left, top, right, bottom
    std::string sprite_atlas = "ui";
    float line_spacing = 1.0f;
    Color outline_color{0, 0, 0, 1};
    float outline_width = 0.0f;  // canvas units; 0: none

    Text() { raycast_target = false; }
    Text(const Text& o);

    void set_text(std::string t) { text = std::move(t); }
    void draw(UiPainter& painter, float alpha) override;

    // One piece of a laid-out line: text of one style, or an inline sprite.
    struct Piece {
        std::string text;
        Color color;
        float size = 0;                  // canvas units
        const SpriteData* sprite = nullptr;
        float x = 0, width = 0;          // canvas units, from the line's start
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0, height = 0;
    };
    // The laid-out lines (brings the layout up to date).
    const std::vector<Line>& lines();
    // Size the text needs: unwrapped width, and height at the current width; margins included.
    Vec2 preferred_size();
    // The family drawn: `font`, or the locale's for the default family.
    const std::string& font_in_use() const;
    // The visible text without tags.
    std::string plain_text() const;
    // Layouts done since start, for tests and benchmarks.
    static uint64_t layout_count() { return layouts_; }

private:
    struct Run {
        std::string text;  // no sprite: text; a run holds no spaces but a single " " or "\n"
        Color color;
        float size;
        const SpriteData* sprite = nullptr;
        bool break_before = false;  // a line may break before it (between Chinese characters, say)
    };
    void parse(std::vector<Run>& out) const;
    void layout(float width, float scale);
    // What the current layout was made from.
    struct Style {
        std::string text, font;
        float font_size = -1;
        bool wrap = false, rich_text = false;
        std::string sprite_atlas;
        std::array<float, 4> margins{};
        Color color;
        bool operator==(const Text& t) const;
    };

    std::vector<Line> lines_;
    float unwrapped_width_ = 0;
    Style laid_out_;
    float key_width_ = -1, key_scale_ = -1;
    static inline uint64_t layouts_ = 0;
};

}  // namespace eng::ui
