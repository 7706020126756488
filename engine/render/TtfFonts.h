#pragma once
// SDL2_ttf fonts by family and pixel size, opened on first use and kept, and text
// measured with them. Each set is used by one thread at a time; two sets may be used
// on two threads at once (opening and closing fonts, which share SDL_ttf's library,
// take a lock). A family that cannot be found or opened is reported once.
#include <map>
#include <string>
#include <utility>

#include "engine/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class TtfFonts {
public:
    TtfFonts();
    ~TtfFonts();
    TtfFonts(const TtfFonts&) = delete;
    TtfFonts& operator=(const TtfFonts&) = delete;

    // nullptr when the family is missing or cannot be opened.
    TTF_Font* get(const std::string& family, int pixel_size);
    // Size in pixels; an estimate from the pixel size when there is no font.
    Vec2 measure(const std::string& family, int pixel_size, const std::string& text);

private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace eng
