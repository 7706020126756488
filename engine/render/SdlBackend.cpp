/*
 * Draws the frame through an SDL_Renderer. begin_frame picks the targets, accumulates the lights
 * into a lightmap and clears the world; triangles and texts then go either straight to the world
 * target or through the lit layer, which is multiplied by the lightmap before it is laid over the
 * world. end_world flushes that layer and applies post colour and tint, so later draws land on the
 * default target, and present shows the result and ages the text cache. Atlas images are loaded on
 * first use into shared pages that live as long as the backend.
 */
#include "engine/render/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/Atlas.h"
#include "engine/render/TtfFonts.h"

namespace eng {

// draw_triangles casts Vertex arrays to SDL_Vertex without converting them, so size and field
// offsets have to agree.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

namespace {
// Clamps to 0..1 and rounds to the nearest byte, so 0.25 (63.75) gives 64. Anything above 1
// saturates at 255, which is why bright lights and post colours are drawn in several passes.
uint8_t to_byte(float c) {
    c = c < 0 ? 0 : c > 1 ? 1 : c;
    return static_cast<uint8_t>(std::nearbyint(c * 255.0f));
}
constexpr int kLightTextureSize = 128;
constexpr uint64_t kTextKeepFrames = 120;
}  // namespace

struct SdlBackend::Impl {
    SDL_Renderer* r = nullptr;
    // Atlas images are packed into shared pages, so that sprites of different
    // atlases still draw in one batch.
    // A page is page_size wide and half as tall (8 MB: making one is a good part of the
    // first frame's time). Every atlas of the game fits on one, each where it would be
    // on a square page, so that what is sampled stays the same.
    struct Page {
        SDL_Texture* tex;
        int w, h;
        int cursor_x = 0, shelf_y = 0, shelf_h = 0;
    };
    std::vector<Page> pages;
    int page_size = 2048;
    std::unordered_map<int, TexturePlace> places;  // by atlas index
    SDL_Texture* scene = nullptr;
    SDL_Texture* lit = nullptr;
    SDL_Texture* lightmap = nullptr;
    SDL_Texture* light = nullptr;
    int target_w = 0, target_h = 0;
    bool targets_ok = true;
    bool use_post = false, use_lights = false, in_lit = false;
    Color post = Color::white();
    bool use_tint = false;
    Color tint{0, 0, 0, 0};
    SDL_BlendMode premultiplied = SDL_BLENDMODE_BLEND;

    TtfFonts fonts;
    struct TextTexture {
        SDL_Texture* tex;
        int w, h;
        uint64_t last_used;
    };
    // Rendered texts, keyed by family, size and string. The colour is not in the key because it is
    // applied at draw time.
    std::unordered_map<std::string, TextTexture> texts;
    uint64_t frame = 0;

    // Null selects SDL's default target, so without post-processing the world is drawn there
    // directly.
    SDL_Texture* world_target() const { return use_post ? scene : nullptr; }

    static constexpr int kPad = 2;  // texels between images on a page

    // Places a w by h image on the page's current shelf, or on a new shelf below when the row is
    // full. The page changes only on success, so an image that is refused leaves the room for
    // smaller ones.
    static bool fit(Page& p, int w, int h, int& x, int& y) {
        constexpr int pad = kPad;
        int cx = p.cursor_x, sy = p.shelf_y, sh = p.shelf_h;
        // With cursor_x 1500 on a 2048 page, a 600 wide image would end at 2100, so it moves to x
        // 0, kPad texels under the tallest image of the shelf.
        if (cx + w > p.w) cx = 0, sy += sh + pad, sh = 0;
        if (cx + w > p.w || sy + h > p.h) return false;
        x = cx, y = sy;
        p.cursor_x = cx + w + pad;
        p.shelf_y = sy;
        p.shelf_h = std::max(sh, h);
        return true;
    }

    int new_page(int w, int h) {
        // Not cleared as a whole: each image is written with a clear border, and nothing
        // else of the page is ever sampled.
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return -1;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        pages.push_back({t, w, h});
        return static_cast<int>(pages.size()) - 1;
    }

    // The image at (x, y) with its border of kPad clear texels (cut at the page's edges).
    static void upload_bordered(Page& p, SDL_Surface* s, int x, int y) {
        // The border is as wide as the gap fit leaves, so it reaches up to the neighbouring images
        // but never over them.
        const int x0 = std::max(0, x - kPad), y0 = std::max(0, y - kPad);
        const int x1 = std::min(p.w, x + s->w + kPad), y1 = std::min(p.h, y + s->h + kPad);
        const int w = x1 - x0, h = y1 - y0;
        // Zero filled, which makes the clear border; the rows are then copied inside it. An image
        // at x 50 starts 2 texels in, one at x 0 starts at 0 because its left border is cut off.
        std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
        SDL_LockSurface(s);
        for (int row = 0; row < s->h; ++row)
            std::memcpy(&px[size_t(row + y - y0) * size_t(w) + size_t(x - x0)],
                        static_cast<const uint8_t*>(s->pixels) + size_t(row) * size_t(s->pitch), size_t(s->w) * 4);
        SDL_UnlockSurface(s);
        SDL_Rect dst{x0, y0, w, h};
        SDL_UpdateTexture(p.tex, &dst, px.data(), w * 4);
    }

    TexturePlace place_of(const Atlas& a) {
        // Failures are stored as well, with texture -1, so a missing image is read and logged once
        // rather than at each draw.
        if (auto it = places.find(a.index()); it != places.end()) return it->second;
        TexturePlace place;  // texture -1 until loaded
        SDL_Surface* loaded = IMG_Load(a.image_path().c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (!s) {
            log_error("cannot load atlas image " + a.image_path() + ": " + IMG_GetError());
        } else {
            int x = 0, y = 0, page = -1;
            for (size_t i = 0; i < pages.size() && page < 0; ++i)
                if (fit(pages[i], s->w, s->h, x, y)) page = static_cast<int>(i);
            if (page < 0) {
                // An image larger than a normal page gets a page grown to its size, so it fits on
                // a fresh page.
                page = new_page(std::max(page_size, s->w), std::max(page_size / 2, s->h));
                if (page >= 0 && !fit(pages[page], s->w, s->h, x, y)) page = -1;
            }
            if (page < 0) {
                log_error("cannot make a texture of " + a.image_path() + ": " + SDL_GetError());
            } else {
                upload_bordered(pages[page], s, x, y);
                a.set_image_size(s->w, s->h);
                // The page's index is kept, not its address, because adding pages can move the
                // vector's elements.
                place.texture = page;
                place.x = static_cast<float>(x);
                place.y = static_cast<float>(y);
                place.inv_w = 1.0f / static_cast<float>(pages[page].w);
                place.inv_h = 1.0f / static_cast<float>(pages[page].h);
            }
            SDL_FreeSurface(s);
        }
        places[a.index()] = place;
        return place;
    }

    void destroy_targets() {
        for (SDL_Texture** t : {&scene, &lit, &lightmap})
            if (*t) SDL_DestroyTexture(*t), *t = nullptr;
        target_w = target_h = 0;
    }

    // Makes the three window-sized targets, or reuses them while the size stays the same. Returns
    // false when the frame has to be drawn without lights and post-processing.
    bool ensure_targets(int w, int h) {
        if (!targets_ok) return false;
        // Testing scene is enough: the three are made together, and a failure destroys whichever
        // were made.
        if (scene && w == target_w && h == target_h) return true;
        destroy_targets();
        auto make = [&](SDL_Texture*& t) {
            t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
            return t != nullptr;
        };
        if (!SDL_RenderTargetSupported(r) || !make(scene) || !make(lit) || !make(lightmap)) {
            log_warning(std::string("render targets unavailable; lights and post-processing are off: ") + SDL_GetError());
            destroy_targets();
            // Remembered for good, so the warning is logged once and no later frame tries again.
            targets_ok = false;
            return false;
        }
        SDL_SetTextureBlendMode(lightmap, SDL_BLENDMODE_MOD);
        // Sprites blended onto the transparent lit layer leave colour already multiplied by alpha:
        // white at alpha 0.5 is stored as 0.5. Plain blending would multiply again and give 0.25,
        // so the premultiplied mode is preferred and plain blending is only the fallback.
        if (SDL_SetTextureBlendMode(lit, premultiplied) != 0) SDL_SetTextureBlendMode(lit, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(scene, SDL_BLENDMODE_NONE);
        target_w = w;
        target_h = h;
        return true;
    }

    // Builds the round falloff that each light stretches over its square. If creation fails, light
    // stays null and begin_frame leaves lighting off.
    void make_light_texture() {
        light = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kLightTextureSize, kLightTextureSize);
        if (!light) return;
        std::vector<uint32_t> px(kLightTextureSize * kLightTextureSize);
        const float c = (kLightTextureSize - 1) * 0.5f;
        for (int y = 0; y < kLightTextureSize; ++y)
            for (int x = 0; x < kLightTextureSize; ++x) {
                // d is 0 at the centre and 1 at the middle of an edge. Halfway out, f is 0.5 * 0.5
                // = 0.25, and from 1 on it is 0, so the corners of the square add nothing.
                float d = std::hypot(x - c, y - c) / c;
                float f = d >= 1 ? 0 : (1 - d) * (1 - d);
                uint32_t v = to_byte(f);
                px[y * kLightTextureSize + x] = v | (v << 8) | (v << 16) | 0xFF000000u;
            }
        SDL_UpdateTexture(light, nullptr, px.data(), kLightTextureSize * 4);
        SDL_SetTextureBlendMode(light, SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(light, SDL_ScaleModeLinear);
    }

    // Ends a run of lit draws. It has to run before anything else is drawn to the world, or the
    // run would land on top of later draws.
    void flush_lit() {
        if (!in_lit) return;
        in_lit = false;
        SDL_SetRenderTarget(r, lit);
        // The lightmap's MOD blending multiplies the layer's colour and leaves its alpha, so the
        // sprites keep their shape.
        SDL_RenderCopy(r, lightmap, nullptr, nullptr);
        SDL_SetRenderTarget(r, world_target());
        SDL_RenderCopy(r, lit, nullptr, nullptr);
    }

    // Called before each draw to set the right target. Neighbouring lit draws share one layer; an
    // unlit draw flushes it first, which keeps back-to-front order. Each change from lit to unlit
    // therefore costs two full-target copies, and with lights off lit draws go straight to the
    // world.
    void select(bool lit_draw) {
        if (lit_draw && use_lights) {
            if (!in_lit) {
                SDL_SetRenderTarget(r, lit);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
                SDL_RenderClear(r);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                in_lit = true;
            }
        } else if (in_lit) {
            flush_lit();
        }
    }
};

// The renderer is borrowed, not owned: it must outlive this backend, whose destructor still frees
// textures made from it.
SdlBackend::SdlBackend(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
    impl_->r = renderer;
    IMG_Init(IMG_INIT_PNG);
    impl_->premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    impl_->make_light_texture();
    // Pages are kept within the largest texture the driver reports; when it reports none, the
    // default size stays.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0)
        impl_->page_size = std::min(impl_->page_size, std::min(info.max_texture_width, info.max_texture_height));
}

SdlBackend::~SdlBackend() {
    for (auto& [k, t] : impl_->texts) SDL_DestroyTexture(t.tex);
    for (auto& p : impl_->pages) SDL_DestroyTexture(p.tex);
    impl_->destroy_targets();
    if (impl_->light) SDL_DestroyTexture(impl_->light);
    IMG_Quit();
}

void SdlBackend::output_size(int& w, int& h) const {
    // Zeroed first, so a failed query reports 0 by 0.
    w = h = 0;
    SDL_GetRendererOutputSize(impl_->r, &w, &h);
}

// Resets the per-frame state and leaves the cleared world target bound. The lightmap must be
// finished here, because flush_lit may use it at any point in the world pass.
void SdlBackend::begin_frame(const FrameSetup& s) {
    Impl& m = *impl_;
    SDL_Renderer* r = m.r;
    bool need_targets = s.post_active || !s.lights.empty();
    // A frame with neither post-processing nor lights skips the targets and draws directly.
    bool have = need_targets && m.ensure_targets(s.width, s.height);
    m.use_post = have && s.post_active;
    m.use_lights = have && !s.lights.empty() && m.light;
    m.post = s.post;
    m.use_tint = s.tint_active;
    m.tint = s.tint;
    m.in_lit = false;

    if (m.use_lights) {
        SDL_SetRenderTarget(r, m.lightmap);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, to_byte(s.ambient.r), to_byte(s.ambient.g), to_byte(s.ambient.b), 255);
        SDL_RenderClear(r);
        for (const ScreenLight& l : s.lights) {
            float peak = std::max({l.color.r, l.color.g, l.color.b});
            // Also keeps passes at 1 or more, so the divisions below never divide by zero.
            if (peak <= 0 || l.radius <= 0) continue;
            // One additive copy gives at most 1 per channel. A peak of 2.5 takes 3 copies at a
            // third of the colour each; beyond a peak of 8 the brightness stops growing.
            int passes = std::min(8, static_cast<int>(std::ceil(peak)));
            SDL_SetTextureColorMod(m.light, to_byte(l.color.r / passes), to_byte(l.color.g / passes),
                                   to_byte(l.color.b / passes));
            SDL_FRect dst{l.center.x - l.radius, l.center.y - l.radius, 2 * l.radius, 2 * l.radius};
            for (int i = 0; i < passes; ++i) SDL_RenderCopyF(r, m.light, nullptr, &dst);
        }
    }
    SDL_SetRenderTarget(r, m.world_target());
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, to_byte(s.clear.r), to_byte(s.clear.g), to_byte(s.clear.b), 255);
    SDL_RenderClear(r);
    // Geometry without a texture uses the renderer's draw blend mode, so it must be back to BLEND
    // before the world is drawn.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

TexturePlace SdlBackend::place(const Atlas& atlas) { return impl_->place_of(atlas); }

// A negative texture draws plain vertex colours; an index past the last page draws nothing.
void SdlBackend::draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices, int index_count,
                                bool lit) {
    Impl& m = *impl_;
    SDL_Texture* tex = nullptr;
    if (texture >= 0) {
        if (texture >= static_cast<int>(m.pages.size())) return;
        tex = m.pages[texture].tex;
    }
    m.select(lit);
    SDL_RenderGeometry(m.r, tex, reinterpret_cast<const SDL_Vertex*>(v), vertex_count, indices, index_count);
}

Vec2 SdlBackend::measure_text(const std::string& family, int size, const std::string& text) {
    return impl_->fonts.measure(family, size, text);
}

void SdlBackend::draw_text(const std::string& family, int size, const std::string& text, Vec2 top_left, Color color,
                           bool lit) {
    Impl& m = *impl_;
    if (size <= 0 || text.empty()) return;
    // The separators keep size and text apart: size 1 with "23" and size 12 with "3" would
    // otherwise share a key.
    std::string key = family + '\x1f' + std::to_string(size) + '\x1f' + text;
    auto it = m.texts.find(key);
    if (it == m.texts.end()) {
        TTF_Font* f = m.fonts.get(family, size);
        if (!f) return;
        // Rendered in white so that the colour and alpha mods below can give one cached texture
        // any colour.
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(m.r, s);
        int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        if (!t) return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = m.texts.emplace(key, Impl::TextTexture{t, w, h, m.frame}).first;
    }
    it->second.last_used = m.frame;
    m.select(lit);
    SDL_SetTextureColorMod(it->second.tex, to_byte(color.r), to_byte(color.g), to_byte(color.b));
    SDL_SetTextureAlphaMod(it->second.tex, to_byte(color.a));
    // Whole pixels at the texture's own size, so glyphs are not resampled.
    SDL_FRect dst{std::floor(top_left.x), std::floor(top_left.y), float(it->second.w), float(it->second.h)};
    SDL_RenderCopyF(m.r, it->second.tex, nullptr, &dst);
}

// Closes the world pass: flush, then post colour, then tint. The lit layer has to reach the scene
// first, or its last run would miss the post colour.
void SdlBackend::end_world() {
    Impl& m = *impl_;
    m.flush_lit();
    SDL_Renderer* r = m.r;
    if (m.use_post) {
        SDL_SetRenderTarget(r, nullptr);
        float mul[3] = {std::max(0.0f, m.post.r), std::max(0.0f, m.post.g), std::max(0.0f, m.post.b)};
        SDL_SetTextureBlendMode(m.scene, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(m.scene, to_byte(mul[0]), to_byte(mul[1]), to_byte(mul[2]));
        SDL_RenderCopy(r, m.scene, nullptr, nullptr);
        // Brightening past 1: add the frame again, as many times as needed.
        SDL_SetTextureBlendMode(m.scene, SDL_BLENDMODE_ADD);
        // With a factor of 2.5 the copy above gives 1, and the passes here add 1 and then 0.5. At
        // most four passes follow, so factors above 5 look like 5.
        for (int pass = 0; pass < 4; ++pass) {
            for (float& c : mul) c = std::max(0.0f, c - 1.0f);
            if (mul[0] <= 0 && mul[1] <= 0 && mul[2] <= 0) break;
            SDL_SetTextureColorMod(m.scene, to_byte(mul[0]), to_byte(mul[1]), to_byte(mul[2]));
            SDL_RenderCopy(r, m.scene, nullptr, nullptr);
        }
        SDL_SetTextureColorMod(m.scene, 255, 255, 255);
        m.use_post = false;
    }
    if (m.use_tint) {
        // The positive part is added; the negative part darkens by multiplying with 1 - it.
        const Color& t = m.tint;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD);
        SDL_SetRenderDrawColor(r, to_byte(std::max(0.0f, t.r)), to_byte(std::max(0.0f, t.g)),
                               to_byte(std::max(0.0f, t.b)), 255);
        SDL_RenderFillRect(r, nullptr);
        // A tint of -0.25 gives a factor of 0.75, and channels with no negative part multiply by 1
        // and stay as they are.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_MOD);
        SDL_SetRenderDrawColor(r, to_byte(1.0f + std::min(0.0f, t.r)), to_byte(1.0f + std::min(0.0f, t.g)),
                               to_byte(1.0f + std::min(0.0f, t.b)), 255);
        SDL_RenderFillRect(r, nullptr);
        m.use_tint = false;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void SdlBackend::set_clip(const Rect* px) {
    if (!px) {
        SDL_RenderSetClipRect(impl_->r, nullptr);
        return;
    }
    // Rounded outwards so that partly covered pixels stay inside: x 10.4 with width 5 covers 10 to
    // 16. The max keeps an inverted rectangle from giving a negative size.
    int x0 = static_cast<int>(std::floor(px->x)), y0 = static_cast<int>(std::floor(px->y));
    int x1 = static_cast<int>(std::ceil(px->x_max())), y1 = static_cast<int>(std::ceil(px->y_max()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(impl_->r, &r);
}

// Returns false with the reason in error; on success error is left untouched. Call it before
// present, since the back buffer's content is not guaranteed afterwards.
bool SdlBackend::save_png(const std::string& path, std::string& error) {
    SDL_Renderer* r = impl_->r;
    SDL_SetRenderTarget(r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
    // The frame is opaque: keep the PNG so even where the read-back leaves alpha unset.
    if (ok) {
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(y) * s->pitch + size_t(x) * 4 + 3] = 255;
    }
    if (ok && IMG_SavePNG(s, path.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path + ": " + IMG_GetError();
    }
    SDL_FreeSurface(s);
    return ok;
}

// Also advances the frame count that dates the cached texts, and looks for stale ones every 60
// frames.
void SdlBackend::present() {
    Impl& m = *impl_;
    SDL_RenderPresent(m.r);
    ++m.frame;
    if (m.frame % 60 == 0)
        for (auto it = m.texts.begin(); it != m.texts.end();) {
            // A text last drawn in frame 60 is 120 frames old at the sweep of 180 and stays; the
            // sweep at 240 frees it.
            if (m.frame - it->second.last_used > kTextKeepFrames) {
                SDL_DestroyTexture(it->second.tex);
                it = m.texts.erase(it);
            } else {
                ++it;
            }
        }
}

}  // namespace eng
