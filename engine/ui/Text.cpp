/*
 * Turns a string with optional inline tags into positioned pieces and draws them. parse splits the
 * string into runs of one style, and layout gathers runs into words and words into lines. lines()
 * caches that result and rebuilds it when the text, style, width or scale changes; draw and
 * preferred_size both read it through there. Alignment, tint, outline and line spacing are applied
 * after layout, so changing them does not cause a new one.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"
#include "engine/ui/UiPainter.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Text);

VEXLO_UI_ENUM_JSON(VerticalAlign, "vertical alignment",
                   {{VerticalAlign::Top, "Top"}, {VerticalAlign::Middle, "Middle"}, {VerticalAlign::Bottom, "Bottom"}})

void Text::describe(Fields<Text>& f) {
    describe_graphic(f);
    f.add("text", &Text::text)
        .add("font", &Text::font)
        .add("font_size", &Text::font_size)
        .add("alignment", &Text::alignment)
        .add("vertical_alignment", &Text::vertical_alignment)
        .add("wrap", &Text::wrap)
        .add("rich_text", &Text::rich_text)
        .add("margins", &Text::margins)
        .add("sprite_atlas", &Text::sprite_atlas)
        .add("line_spacing", &Text::line_spacing)
        .add("outline_color", &Text::outline_color)
        .add("outline_width", &Text::outline_width);
}

// The cached layout belongs to the original; a copy lays itself out anew.
Text::Text(const Text& o)
    : ComponentOf<Text, Graphic>(o),
      text(o.text),
      font(o.font),
      font_size(o.font_size),
      alignment(o.alignment),
      vertical_alignment(o.vertical_alignment),
      wrap(o.wrap),
      rich_text(o.rich_text),
      margins(o.margins),
      sprite_atlas(o.sprite_atlas),
      line_spacing(o.line_spacing),
      outline_color(o.outline_color),
      outline_width(o.outline_width) {}

namespace {

// The value of `name=value` or `name="value"` inside a tag body; false when absent.
bool attribute(const std::string& body, const std::string& name, std::string& out) {
    size_t p = 0;
    while ((p = body.find(name, p)) != std::string::npos) {
        // A match must start the body or follow a space, so searching for `name` skips
        // `filename=`. For `sprite name="heart"` the match is at 7, the value's quote at 12, and
        // out becomes heart.
        bool starts = p == 0 || body[p - 1] == ' ';
        size_t eq = p + name.size();
        if (starts && eq < body.size() && body[eq] == '=') {
            size_t v = eq + 1;
            if (v < body.size() && body[v] == '"') {
                size_t end = body.find('"', v + 1);
                // A quote that is never closed counts as an absent attribute.
                if (end == std::string::npos) return false;
                out = body.substr(v + 1, end - v - 1);
            } else {
                size_t end = body.find(' ', v);
                out = body.substr(v, end == std::string::npos ? std::string::npos : end - v);
            }
            return true;
        }
        p = eq;
    }
    return false;
}

bool parse_color(const std::string& s, Color& c) {
    static const std::pair<const char*, Color> named[] = {
        {"white", Color::white()},         {"black", Color::black()},       {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},           {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.5f, 0, 1}},       {"purple", {0.63f, 0.13f, 0.94f, 1}}};
    // Names match exactly, including case.
    for (auto& [n, v] : named)
        if (s == n) {
            c = v;
            return true;
        }
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // A failed conversion becomes false, which makes parse keep the tag as ordinary text.
    try {
        c = nlohmann::json(s).get<Color>();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Chinese and Japanese set no spaces between words: a line may break between any two
// of their characters, but not before closing punctuation nor after opening.
bool breaks_anywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}
bool no_break_before(char32_t c) {
    static constexpr char32_t closing[] = {U',', U'.', U'!', U'?', U':', U';', U')', U']', U'}', U'%', 0x3001, 0x3002,
                                           0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FC, 0x2019, 0x201D,
                                           0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0x2026};
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}
bool no_break_after(char32_t c) {
    static constexpr char32_t opening[] = {U'(', U'[', U'{', 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x2018, 0x201C, 0xFF08};
    return std::find(std::begin(opening), std::end(opening), c) != std::end(opening);
}
bool may_break_between(char32_t a, char32_t b) {
    // a is 0 at the start and after a space or newline, where no extra break is needed. One such
    // character on either side is enough, so a Latin letter next to an ideograph may also be split
    // from it.
    return a && (breaks_anywhere(a) || breaks_anywhere(b)) && !no_break_before(b) && !no_break_after(a);
}
// The code point starting at s[i] and its length in bytes; a broken sequence reads as
// its first byte.
char32_t decode(const std::string& s, size_t i, size_t& len) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte give the length. For E6 97 A5 it is 3; the mask 0x7F >> 3
    // keeps 6, and the two following bytes add six bits each, giving 0x65E5.
    len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string is read as one byte, so the loop below stays
    // within s.
    if (i + len > s.size()) len = 1;
    if (len == 1) return b;
    char32_t c = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            len = 1;
            return b;
        }
        c = (c << 6) | (n & 0x3F);
    }
    return c;
}

}  // namespace

// Colours and sizes are stacks whose first entry is the component's own style. Opening tags push
// and closing tags pop, so nested tags return to the enclosing style.
void Text::parse(std::vector<Run>& out) const {
    std::vector<Color> colors{color};
    std::vector<float> sizes{font_size};
    std::string word;
    bool break_before = false;  // the word being read may start a line
    char32_t last = 0;          // the character before, 0 after a space or a line's end
    auto flush = [&] {
        if (!word.empty()) out.push_back({std::move(word), colors.back(), sizes.back(), nullptr, break_before});
        // A moved-from string has no specified content, so it is cleared before it is reused.
        word.clear();
        break_before = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '<' && rich_text) {
            // Without a closing '>' the '<' is treated as an ordinary character.
            size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                flush();  // a style change ends the run (an unknown tag joins it again when placed)
                const std::string body = text.substr(i + 1, close - i - 1);
                bool known = true;
                std::string v;
                if (body.rfind("color=", 0) == 0) {
                    Color c;
                    // The value may be quoted: <color="red">.
                    std::string value = body.substr(6);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                    if (parse_color(value, c)) colors.push_back(c);
                    else known = false;
                } else if (body == "/color") {
                    // The base entry is never popped, so colors.back() stays valid. A surplus
                    // closing tag is swallowed without effect.
                    if (colors.size() > 1) colors.pop_back();
                } else if (body.rfind("size=", 0) == 0) {
                    std::string s = body.substr(5);
                    char* end = nullptr;
                    float n = std::strtof(s.c_str(), &end);
                    // A percentage applies to the enclosing size: 150% inside 20 gives 30, and 50%
                    // nested in that gives 15. A plain number replaces the size. Zero, negative or
                    // unreadable sizes leave the tag as text.
                    if (end && *end == '%' && n > 0) sizes.push_back(sizes.back() * n / 100.0f);
                    else if (end && *end == '\0' && n > 0) sizes.push_back(n);
                    else known = false;
                } else if (body == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (body.rfind("sprite", 0) == 0 && attribute(body, "name", v)) {
                    flush();
                    const SpriteData* d = nullptr;
                    // A lookup that throws is logged and the tag still counts as known, so it
                    // disappears from the text instead of being shown literally.
                    try {
                        d = Sprite::named(sprite_atlas + "/" + v).data();
                    } catch (const std::exception& e) {
                        log_warning("text of " + game_object().name() + ": no sprite '" + v + "': " + e.what());
                    }
                    if (d) out.push_back({{}, colors.back(), sizes.back(), d});
                } else {
                    known = false;
                }
                if (known) {
                    // The loop's own increment then steps past the '>'. An unknown tag falls
                    // through instead, and its characters are read one by one from the '<'.
                    i = close;
                    continue;
                }
            }
        }
        if (ch == ' ' || ch == '\n') {
            // Each space and newline gets a run of its own, because layout recognises them by
            // comparing the whole run's text.
            flush();
            out.push_back({std::string(1, ch), colors.back(), sizes.back()});
            last = 0;
        } else {
            size_t len = 1;
            const char32_t c = decode(text, i, len);
            if (may_break_between(last, c)) {
                flush();
                // Set after flush, which clears the flag, so that it belongs to the run now
                // starting. Two ideographs followed by an ideographic full stop give two runs: the
                // first character, then the second with the stop, since no break may come before
                // closing punctuation.
                break_before = true;
            }
            word.append(text, i, len);
            // The loop adds the last step, so i lands on the next character and not inside this
            // one.
            i += len - 1;
            last = c;
        }
    }
    flush();
}

// Uses the same parser as layout, so recognised tags vanish, unknown ones remain and sprites add
// no text.
std::string Text::plain_text() const {
    std::vector<Run> runs;
    parse(runs);
    std::string s;
    for (auto& r : runs) s += r.text;
    return s;
}

// The default font stands for the family that Localization currently gives. As the cache key
// stores the resolved name, a change of family leads to a new layout.
const std::string& Text::font_in_use() const {
    return font == Localization::kDefaultFont ? Localization::get().font_family() : font;
}

// Covers what the stored pieces are built from; a new field that affects parse or layout must be
// added here and in lines(), or old lines stay in use. color is included because parse writes it
// into the runs, while tint is left out because draw multiplies it in.
bool Text::Style::operator==(const Text& t) const {
    return text == t.text && font == t.font_in_use() && font_size == t.font_size && wrap == t.wrap && rich_text == t.rich_text &&
           sprite_atlas == t.sprite_atlas && margins == t.margins && color == t.color;
}

// width is in local units. Text is measured at size * scale, the size at which draw issues it, and
// divided back by scale, so the stored widths and heights are local as well.
void Text::layout(float width, float scale) {
    ++layouts_;
    // There is at least one line from here on, which lines_.back() relies on below.
    lines_.assign(1, Line{});
    unwrapped_width_ = 0;
    std::vector<Run> runs;
    parse(runs);
    auto measure = [&](const Run& r) {
        // A sprite is a square, so its font size serves as its width and its height.
        if (r.sprite) return r.size;
        return measure_text(font_in_use(), r.size * scale, r.text).x / scale;
    };
    auto height_of = [&](float size) { return measure_text(font_in_use(), size * scale, "A").y / scale; };

    std::vector<Piece> word;
    // word_w is the width of the word still being gathered. hard_line_w runs from one newline to
    // the next regardless of wrapping and feeds unwrapped_width_.
    float word_w = 0, hard_line_w = 0;
    auto place = [&](Line& line, Piece p) {
        p.x = line.width;
        line.width += p.width;
        line.height = std::max(line.height, p.sprite ? p.size : height_of(p.size));
        // Pieces of one style join, so that a line draws in few texts.
        if (!line.pieces.empty() && !p.sprite && !line.pieces.back().sprite && line.pieces.back().color == p.color &&
            line.pieces.back().size == p.size) {
            // The joined piece keeps the x of its first part; only its text and width grow.
            line.pieces.back().text += p.text;
            line.pieces.back().width += p.width;
        } else {
            line.pieces.push_back(std::move(p));
        }
    };
    // Removes trailing spaces so that they don't shift right-aligned or centred lines. It loops
    // because a piece holding only spaces is dropped whole and the piece before it, in another
    // style, may end in spaces too. A sprite stops it.
    auto trim = [&](Line& line) {
        while (!line.pieces.empty() && !line.pieces.back().sprite) {
            Piece& p = line.pieces.back();
            size_t n = p.text.find_last_not_of(' ');
            if (n == std::string::npos) {
                line.width -= p.width;
                line.pieces.pop_back();
                continue;
            }
            if (n + 1 < p.text.size()) {
                const float cut = measure(Run{p.text.substr(n + 1), p.color, p.size});
                p.width -= cut;
                line.width -= cut;
                p.text.resize(n + 1);
            }
            break;
        }
    };
    // A word is placed whole even when it consists of several styles, so a tag in the middle of a
    // word opens no place to break.
    auto flush_word = [&] {
        if (word.empty()) return;
        Line* line = &lines_.back();
        bool has_content = false;
        for (auto& p : line->pieces)
            if (p.sprite || p.text.find_first_not_of(' ') != std::string::npos) has_content = true;
        // With width 100, a line at 70 and a word of 40, 110 > 100 starts a new line. A word wider
        // than the whole width stays on an empty line and overflows, as moving it down would only
        // leave a blank line above.
        if (wrap && has_content && line->width + word_w > width) {
            trim(*line);
            lines_.push_back(Line{});
            // push_back may have moved the lines in memory, so the pointer is taken again.
            line = &lines_.back();
        }
        for (auto& p : word) place(*line, std::move(p));
        word.clear();
        word_w = 0;
    };
    for (Run& r : runs) {
        Piece p{r.text, r.color, r.size, r.sprite, 0, measure(r)};
        if (r.text == "\n") {
            flush_word();
            trim(lines_.back());
            // A blank line has no pieces to give it a height, so it takes that of the size in
            // force at its newline.
            if (lines_.back().height <= 0) lines_.back().height = height_of(r.size);
            unwrapped_width_ = std::max(unwrapped_width_, hard_line_w);
            hard_line_w = 0;
            lines_.push_back(Line{});
            continue;
        }
        hard_line_w += p.width;
        // The word gathered so far must be placed before this run joins, or the two would move to
        // the next line together.
        if (r.break_before) flush_word();
        if (r.text == " ") {
            flush_word();
            // A space is dropped at the start of a line, though hard_line_w has already counted
            // it.
            if (!lines_.back().pieces.empty()) place(lines_.back(), std::move(p));
            continue;
        }
        word_w += p.width;
        word.push_back(std::move(p));
    }
    // The last word has no space or newline after it to place it.
    flush_word();
    trim(lines_.back());
    unwrapped_width_ = std::max(unwrapped_width_, hard_line_w);
    // Covers a last line left empty, as with empty text or a trailing newline.
    for (Line& l : lines_)
        if (l.height <= 0) l.height = height_of(font_size);
}

// The reference points at the cache, so its contents change when a later call lays the text out
// again.
const std::vector<Text::Line>& Text::lines() {
    RectTransform* rt = rect_transform();
    const Rect r = rt ? rt->rect() : Rect{};
    // Mirrored transforms have a negative scale, and only the size matters here. A scale near zero
    // becomes 1 because layout divides by it.
    float scale = std::fabs(transform().lossy_scale().x);
    if (scale <= 1e-6f) scale = 1.0f;
    const float width = r.w - margins[0] - margins[2];
    if (key_width_ != width || key_scale_ != scale || !(laid_out_ == *this)) {
        // The key must hold the same inputs that operator== compares, with the resolved font and
        // not the font field.
        laid_out_ = {text, font_in_use(), font_size, wrap, rich_text, sprite_atlas, margins, color};
        key_width_ = width;
        key_scale_ = scale;
        layout(width, scale);
    }
    return lines_;
}

Vec2 Text::preferred_size() {
    float h = 0;
    // lines() has to run before unwrapped_width_ is read, since it may refresh it. The height is
    // that of the lines wrapped at the current width, while the width returned ignores wrapping.
    // Two lines of 20 with spacing 1.5 and margins of 5 above and below give a height of 70.
    for (const Line& l : lines()) h += l.height * line_spacing;
    return {unwrapped_width_ + margins[0] + margins[2], h + margins[1] + margins[3]};
}

void Text::draw(UiPainter& p, float alpha) {
    if (text.empty()) return;
    RectTransform* rt = rect_transform();
    if (!rt) return;
    const auto& ls = lines();
    const Rect r = rt->rect();
    float scale = std::fabs(transform().lossy_scale().x);
    if (scale <= 1e-6f) scale = 1.0f;
    const float left = r.x + margins[0], right = r.x_max() - margins[2];
    const float top = r.y_max() - margins[1], bottom = r.y + margins[3];
    float total = 0;
    for (const Line& l : ls) total += l.height * line_spacing;
    // y is the top of the first line, and the axis points up. With top 100, bottom 0 and total 40,
    // Middle starts at 70 and the block ends at 30.
    float y = vertical_alignment == VerticalAlign::Top      ? top
              : vertical_alignment == VerticalAlign::Bottom ? bottom + total
                                                            : (top + bottom + total) * 0.5f;
    const Basis t = basis();
    const bool outline = outline_width > 0.0f && std::isfinite(outline_width) && outline_color.a > 0.0f;
    for (const Line& l : ls) {
        // Centring a line of width 80 between 0 and 200 puts x0 at 60.
        const float x0 = alignment == TextAlign::Left    ? left
                         : alignment == TextAlign::Right ? right - l.width
                                                         : (left + right - l.width) * 0.5f;
        for (const Piece& pc : l.pieces) {
            Color c{pc.color.r * tint.r, pc.color.g * tint.g, pc.color.b * tint.b, pc.color.a * tint.a * alpha};
            if (pc.sprite) {
                // A square one font size high, standing on the line's bottom; drawn untinted.
                const float sx = x0 + pc.x, sy = y - l.height;
                // Corners run from bottom left to bottom right, top right and top left, in local
                // space before t.at maps them.
                Vec2 corners[4] = {t.at({sx, sy}), t.at({sx + pc.size, sy}),
                                   t.at({sx + pc.size, sy + pc.size}),
                                   t.at({sx, sy + pc.size})};
                p.quad(pc.sprite, corners, pc.sprite->rect, Color{1, 1, 1, tint.a * alpha});
            } else {
                const std::string& family = font_in_use();
                const float h = measure_text(family, pc.size * scale, "A").y / scale;
                const Vec2 at{x0 + pc.x, y - (l.height - h)};
                if (outline) {
                    // The glyphs copied around the text in eight directions, under it.
                    const Color oc{outline_color.r * tint.r, outline_color.g * tint.g, outline_color.b * tint.b,
                                   outline_color.a * tint.a * alpha};
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx || dy)
                                p.text(family, pc.size * scale, pc.text,
                                       t.at({at.x + dx * outline_width, at.y + dy * outline_width}), oc);
                }
                p.text(family, pc.size * scale, pc.text, t.at(at), c);
            }
        }
        // The same spaced height that was summed into total, so the lines fill exactly the block
        // that was aligned.
        y -= l.height * line_spacing;
    }
}

}  // namespace eng::ui
