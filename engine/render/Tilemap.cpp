/*
 * Holds a grid of tile indices and converts it to and from text rows in JSON. Loading goes through
 * read_rows, which sizes the grid with resize and then fills the cells; saving goes through
 * write_rows, which reverses the same mapping. The shared store is one flat array indexed y *
 * width + x, where -1 marks an empty cell. Lookups outside the grid answer -1 and writes there are
 * ignored, so callers need no range check.
 */
#include "engine/render/Tilemap.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
int index_of_char(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    return -1;
}
char char_of_index(int i) {
    if (i < 0) return '.';
    if (i < 10) return char('0' + i);
    if (i < 36) return char('a' + i - 10);
    return '.';
}
}  // namespace

void Tilemap::describe(Fields<Tilemap>& f) {
    f.add("tiles", &Tilemap::tiles)
        .add("color", &Tilemap::color)
        .add("cell_size", &Tilemap::cell_size)
        .add("material", &Tilemap::material)
        .custom("rows", [](Tilemap& t, const nlohmann::json& j) { t.read_rows(j); },
                [](const Tilemap& t) { return t.write_rows(); });
    describe_renderer(f);
}

void Tilemap::read_rows(const nlohmann::json& j) {
    if (!j.is_array()) throw DataError("expected an array of strings");
    int h = static_cast<int>(j.size());
    int w = 0;
    // The first pass checks that every row is text and finds the longest one, so a row of the
    // wrong type throws before the grid is touched.
    for (auto& r : j) {
        if (!r.is_string()) throw DataError("expected an array of strings");
        w = std::max(w, static_cast<int>(r.get<std::string>().size()));
    }
    resize(w, h);
    for (int row = 0; row < h; ++row) {
        const std::string s = j[row].get<std::string>();
        // Text lists the top row first while cells start at the bottom. With rows "0012" and
        // ".1.0", row 0 becomes y = 1, so its '1' at x = 2 goes to cell 1 * 4 + 2 = 6.
        int y = h - 1 - row;
        for (int x = 0; x < static_cast<int>(s.size()); ++x) {
            int idx = index_of_char(s[x]);
            // '.' and a space both read as -1, but an empty cell is written back as '.'. Rows
            // shorter than the widest keep the -1 that resize put there.
            if (idx < 0 && s[x] != '.' && s[x] != ' ')
                throw DataError(std::string("unknown tile character '") + s[x] + "'");
            cells_[y * w + x] = idx;
        }
    }
}

nlohmann::json Tilemap::write_rows() const {
    auto a = nlohmann::json::array();
    for (int y = height_ - 1; y >= 0; --y) {
        std::string s;
        for (int x = 0; x < width_; ++x) s += char_of_index(cells_[y * width_ + x]);
        a.push_back(s);
    }
    return a;
}

void Tilemap::awake() {
    // The check waits until awake because "rows" may be read before or after "tiles". Only the
    // first bad index is logged, and the cell keeps its value.
    for (int c : cells_)
        if (c >= static_cast<int>(tiles.size())) {
            log_warning("tilemap '" + name() + "': tile " + std::to_string(c) + " has no entry in tiles; left empty");
            break;
        }
}

void Tilemap::resize(int w, int h) {
    width_ = w < 0 ? 0 : w;
    height_ = h < 0 ? 0 : h;
    // Earlier contents are dropped, not moved to the new shape. The cast makes the product size_t,
    // so a large grid does not overflow int.
    cells_.assign(size_t(width_) * height_, -1);
}

int Tilemap::tile(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return cells_[y * width_ + x];
}

void Tilemap::set_tile(int x, int y, int index) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cells_[y * width_ + x] = index < 0 ? -1 : index;
}

Rect Tilemap::bounds() const {
    Vec2 p = transform().position();
    Vec2 s = transform().lossy_scale();
    return {p.x, p.y, width_ * cell_size * s.x, height_ * cell_size * s.y};
}

VEXLO_REGISTER_COMPONENT(Tilemap);

}  // namespace eng
