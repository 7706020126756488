/*
 * Opens SDL_ttf fonts on demand and measures text with them. Each set keeps its own fonts by
 * family and size, while one process-wide lock guards the library's start, stop, opening and
 * closing, and the list of families already reported. The font map itself has no lock, so a set
 * must not be used from two threads at once.
 */
#include "engine/render/TtfFonts.h"

#include <mutex>
#include <set>

#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/text/Font.h"

namespace eng {

namespace {
std::mutex& library_lock() {
    static std::mutex m;
    return m;
}
std::set<std::string>& missing_families() {  // under library_lock
    static std::set<std::string> s;
    return s;
}
}  // namespace

TtfFonts::TtfFonts() {
    // SDL_ttf counts its starts, so each set pairs its own TTF_Init with a TTF_Quit and the
    // library lives until the last set is gone.
    std::lock_guard lock(library_lock());
    if (TTF_Init() != 0) log_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

TtfFonts::~TtfFonts() {
    std::lock_guard lock(library_lock());
    // Fonts must be closed while the library is still running, hence before TTF_Quit. Failed
    // lookups are stored as null and skipped.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TtfFonts::get(const std::string& family, int size) {
    auto key = std::make_pair(family, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    // The file search may walk whole folder trees, so it runs before the library lock is taken.
    const std::string path = Font::try_find_file(family);
    std::lock_guard lock(library_lock());
    if (path.empty()) {
        // The set is keyed by family alone and shared by all TtfFonts, so asking for the same
        // missing font in several sizes logs one error.
        if (missing_families().insert(family).second)
            log_error("font '" + family + "' not found (install fonts-dejavu-core and fonts-wqy-microhei)");
    } else {
        f = TTF_OpenFont(path.c_str(), size);
        if (!f && missing_families().insert(family).second)
            log_error("cannot open font " + path + ": " + TTF_GetError());
    }
    // A failure is stored too: this set answers null for that family and size from then on,
    // without searching again.
    fonts_[key] = f;
    return f;
}

Vec2 TtfFonts::measure(const std::string& family, int size, const std::string& text) {
    if (size <= 0 || text.empty()) return {0, 0};
    TTF_Font* f = get(family, size);
    int w = 0, h = 0;
    // The estimate lets layout go on without a font: at size 20, 5 bytes of text count as 0.55 *
    // 20 * 5 = 55 wide and 24 high.
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {0.55f * size * text.size(), 1.2f * size};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace eng
