/*
 * Decodes an image file through SDL into a tightly packed RGBA array and reads single pixels from
 * it. A failed load returns before any member changes, so the earlier image stays.
 */
#include "engine/render/Image.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

namespace eng {

bool Image::load(const std::string& path, std::string& error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) {
        error = "cannot convert " + path + ": " + SDL_GetError();
        return false;
    }
    width_ = c->w;
    height_ = c->h;
    rgba_.resize(size_t(width_) * height_ * 4);
    SDL_LockSurface(c);
    // Copied row by row because a surface's pitch may be larger than width * 4, while rgba_ has no
    // padding between rows.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rgba_[size_t(y) * width_ * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(width_) * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

void Image::pixel(int x, int y, uint8_t rgba[4]) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    std::memcpy(rgba, &rgba_[(size_t(y) * width_ + x) * 4], 4);
}

}  // namespace eng
