#pragma once
// PNG files read back as pixels (screenshot checks, tools).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    // Loads a PNG as 8-bit RGBA; false with a reason on failure.
    bool load(const std::string& path, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }
    // RGBA at a pixel (top-left origin); transparent black outside.
    void pixel(int x, int y, uint8_t rgba[4]) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace eng
