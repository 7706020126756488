#pragma once
// A grid of tiles drawn as sprites. Cell (0, 0) is the bottom-left one, its
// lower-left corner at the object's position; each cell is cell_size world units.
// JSON: "tiles": ["tiles/grass_0", ...], "rows": ["0012", ".1.0", ...] listed top
// row first, one character per cell: '0'-'9', 'a'-'z' index the tiles, '.' is empty.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

class Tilemap : public ComponentOf<Tilemap, Renderer> {
public:
    static constexpr const char* TypeName = "Tilemap";
    static void describe(Fields<Tilemap>& f);

    std::vector<Sprite> tiles;
    Color color = Color::white();
    float cell_size = 1.0f;
    SpriteMaterial material = SpriteMaterial::Lit;

    Tilemap() { kind_ = Kind::Tilemap; }
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int w, int h);
    // Tile index at a cell; -1 when empty or outside.
    int tile(int x, int y) const;
    void set_tile(int x, int y, int index);
    Rect bounds() const override;
    void awake() override;

private:
    void read_rows(const nlohmann::json& j);
    nlohmann::json write_rows() const;
    int width_ = 0, height_ = 0;
    std::vector<int> cells_;  // row-major, bottom row first
};

}  // namespace eng
