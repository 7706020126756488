#pragma once
// An atlas: one PNG image and the named regions cut from it, read from
// <assets>/<name>.json:
//   {"image": "actors.png", "pixels_per_unit": 32,
//    "regions": {"hero_0": {"rect": [x, y, w, h], "pivot": [0.5, 0.125]}}}
// A region may give nine-slice borders: "border": [left, bottom, right, top] pixels.
// Only the description is read here; pixels are the drawing back end's business.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace eng {

class Atlas {
public:
    // Throws DataError naming the file and the field.
    static std::unique_ptr<Atlas> load(const std::string& name, const std::string& json_path);

    const std::string& name() const { return name_; }
    const std::string& image_path() const { return image_path_; }
    int width() const { return width_; }     // pixels, when known (0 until the image is read)
    int height() const { return height_; }
    void set_image_size(int w, int h) const { width_ = w; height_ = h; }
    const SpriteData* region(const std::string& region) const;
    const std::map<std::string, std::unique_ptr<SpriteData>>& regions() const { return regions_; }
    // Identity for the back end's texture cache.
    int index() const { return index_; }

private:
    std::string name_;
    std::string image_path_;
    mutable int width_ = 0, height_ = 0;
    int index_ = 0;
    std::map<std::string, std::unique_ptr<SpriteData>> regions_;
};

}  // namespace eng
