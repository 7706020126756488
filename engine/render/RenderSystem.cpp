/*
 * Draws one frame from the live renderers, lights and camera. render() first gathers the lights,
 * so that it knows whether a light map is needed, then collect() culls and sorts the renderers,
 * making the quads of plain sprites ahead on several threads. The items are then drawn in order
 * through the batcher, followed by screen texts, the UI pass and the overlay. Visibility hooks run
 * last, once nothing of the frame depends on the objects any more. Text and clip changes go
 * straight to the back end, so each is preceded by a flush that keeps the drawing order.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/ParallelChunks.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Light2D.h"
#include "engine/render/PostProcess.h"
#include "engine/render/QuadBatcher.h"
#include "engine/render/ScreenTint.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Tilemap.h"

namespace eng {

namespace {
constexpr float kTextUnitPixels = 32.0f;  // text sizes are given at 32 pixels per unit

// Item::corners of a sprite whose quad the collect made: the flag, its chunk and its
// place in the chunk's quads.
constexpr uint32_t kMadeQuad = 0x80000000u;
// Nine bits tell apart 512 quads in a chunk, and the 22 bits between them and the flag hold the
// chunk's number.
constexpr uint32_t kQuadPlaceBits = 9;
constexpr uint32_t kQuadPlaceMask = (1u << kQuadPlaceBits) - 1;
}  // namespace

struct RenderSystem::Item {
    uint64_t rank;  // sorting layer, then order in layer, as one unsigned key
    float y;
    uint32_t corners;  // sprites: index of their 4 world corners, or of their made quad (kMadeQuad)
    uint64_t tie;      // registration order: equal keys keep creation order
    Renderer* renderer;
};

// How the world is drawn this frame: the main camera's mapping to screen pixels, and
// the light that lit colours take when no light map is built.
struct RenderSystem::Look {
    // Copied out of the camera once, so that the collect's threads share plain values that do not
    // change during the frame.
    Vec2 cpos;
    float ppu = 1.0f, hw = 0.0f, hh = 0.0f;
    Color ambient = Color::white();
    bool lights = false;

    Look(const Camera& cam, Color ambient_mul, bool with_lights)
        : cpos(cam.position()),
          ppu(cam.pixels_per_unit()),
          hw(cam.pixel_width() * 0.5f),
          hh(cam.pixel_height() * 0.5f),
          ambient(ambient_mul),
          lights(with_lights) {}
    // World y runs up and screen y down, hence the subtraction. With the camera at the origin, 32
    // pixels per unit and a 1280 by 720 target, the world point (1, 1) lands on (672, 328).
    Vec2 to_screen(Vec2 w) const { return {(w.x - cpos.x) * ppu + hw, hh - (w.y - cpos.y) * ppu}; }
    Color lit_color(Color c, SpriteMaterial m, bool& lit) const {
        lit = m == SpriteMaterial::Lit;
        // With no light map the global light is multiplied in here and the draw goes out as unlit.
        // Lit and unlit sprites of one texture can then share a batch. Alpha is left alone.
        if (lit && !lights) {
            lit = false;
            return Color{c.r * ambient.r, c.g * ambient.g, c.b * ambient.b, c.a};
        }
        return c;
    }
};

// A plain sprite's quad (neither dissolving nor tiled, its atlas already placed), made
// in the collect, on the collect's threads, and drawn as it stands.
struct RenderSystem::Quad {
    Vertex v[4];
    int texture;  // -1: its image failed to load, and nothing is drawn
    bool lit;
    ObjectId id;
};

// What a chunk of the live renderers gave, its items sorted.
struct alignas(64) RenderSystem::Collected {
    struct Change {
        uint32_t at;  // the renderer's place among the live ones
        ObjectId id;
        bool visible;
    };
    std::vector<Item> items;  // the chunk's sprites in view, sorted
    std::vector<Vec2> corners;
    std::vector<Quad> quads;
    // Kept apart because they are filled at different times, the first on the chunk's thread and
    // the second afterwards on the calling one; each is in rising order of place.
    std::vector<Change> changes, later_changes;
    std::vector<uint32_t> later;  // the places of renderers not sprites, seen on the calling thread
    int visible = 0, culled = 0;
};

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), backend_(std::move(backend)), batcher_(*backend_) {
    // Throwing here leaves current_ pointing at the first system, because the destructor does not
    // run for an object whose constructor threw.
    if (current_) throw std::logic_error("a RenderSystem already exists");
    current_ = this;
    engine_.add_system(this);
}

RenderSystem::~RenderSystem() {
    engine_.remove_system(this);
    current_ = nullptr;
}

Vec2 RenderSystem::estimate_text(float pixel_size, const std::string& text) {
    size_t glyphs = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter
    // counts once. Four characters at 20 pixels are estimated at 44 by 24.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++glyphs;
    return {0.55f * pixel_size * glyphs, 1.2f * pixel_size};
}

Vec2 RenderSystem::measure_text(const std::string& font, float pixel_size, const std::string& text) {
    // Rounded to whole pixels just as the drawing functions do, so the measure fits what is drawn;
    // a size that rounds to zero draws nothing and measures nothing.
    int px = static_cast<int>(std::nearbyint(pixel_size));
    if (px <= 0) return {0, 0};
    return backend_->measure_text(font, px, text);
}

namespace {
// Layer -1 becomes 0x7fffffff and layer 0 becomes 0x80000000, so an unsigned comparison puts -1
// first. The layer fills the upper half and therefore outweighs any order within it.
uint64_t rank_of(int layer, int order) {
    // Signed order kept by flipping the sign bits.
    return uint64_t{static_cast<uint32_t>(layer) ^ 0x80000000u} << 32 | (static_cast<uint32_t>(order) ^ 0x80000000u);
}
}  // namespace

// The sprites, nearly all the renderers of a crowded level, go in chunks of the live list
// on several threads (a sprite's quad only reads its objects); the others (texts measure
// through the back end) on the calling thread. Each chunk sorts its own sprites, the
// others are sorted apart, and the sorted runs are merged two by two: the order is total
// (creation order breaks ties), so the result is the one a single sort gives, and so are
// the corners and the visibility changes, put together in the order of the live list.
void RenderSystem::collect(Camera* cam, const Rect& view, const Look* look) {
    items_.clear();
    screen_items_.clear();
    corners_.clear();
    visibility_changes_.clear();
    const auto& live = Renderer::all_live();
    const uint32_t n = static_cast<uint32_t>(live.size());
    stats_.renderers = static_cast<int>(n);
    // Rounded up, so the last chunk may be partly filled; with no renderers there are no chunks
    // and the loops below do nothing.
    const uint32_t chunks = (n + kChunkRenderers - 1) / kChunkRenderers;
    static_assert(kChunkRenderers <= kQuadPlaceMask + 1, "a chunk's quads are told apart by kQuadPlaceBits");
    // Only grows, which keeps the buffers of each chunk for later frames. Entries past the current
    // count may hold old data, so loops must stop at `chunks` and not at the vector's size.
    if (collected_.size() < chunks) collected_.resize(chunks);
    const bool ys = y_sort_;
    auto less = [ys](const Item& a, const Item& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (ys && a.y != b.y) return a.y > b.y;  // lower y drawn later, in front
        return a.tie < b.tie;
    };
    // Notes a change only where the view disagrees with the state the renderer has now. That state
    // is not written here but in deliver_visibility(), so the collect's threads only read it.
    auto seen = [](Collected& out, Renderer* r, bool in_view, uint32_t at, std::vector<Collected::Change>& changes) {
        if (in_view != r->is_visible()) changes.push_back({at, r->id(), in_view});
        if (!in_view) {
            ++out.culled;
            return false;
        }
        ++out.visible;
        return true;
    };
    // While the frame before is drawn on a thread of its own, a software rasteriser's
    // threads take the cores: the collect's threads would wait behind them for a chunk
    // already taken, for longer than the calling thread takes alone.
    const uint32_t widest = backend_->draws_meanwhile() ? 1 : chunks;
    // Each call writes to its own collected_[k] and reads the rest, so the chunks need no lock
    // between them. Everything that spans chunks waits until the run is over.
    ParallelChunks::run(chunks, [&](uint32_t k) {
        Collected& out = collected_[k];
        out.items.clear();
        out.corners.clear();
        out.quads.clear();
        out.changes.clear();
        out.later_changes.clear();
        out.later.clear();
        out.visible = out.culled = 0;
        // The renderers and their objects lie anywhere in memory: each renderer is asked
        // for a few turns ahead of its own, then its transform, then its parent's.
        const uint32_t from = k * kChunkRenderers, to = std::min(n, from + kChunkRenderers);
        // The distances step down because each request reads what the one before it fetched: a
        // renderer must have arrived before its transform can be asked for, and the transform
        // before its parent.
        constexpr uint32_t kRendererAhead = 12, kTransformAhead = 8, kParentAhead = 4;
        for (uint32_t i = from; i < to; ++i) {
            if (i + kRendererAhead < to) prefetch(live[i + kRendererAhead], sizeof(SpriteRenderer));
            if (i + kTransformAhead < to) prefetch(&live[i + kTransformAhead]->transform(), sizeof(Transform));
            if (i + kParentAhead < to)
                if (const Transform* parent = live[i + kParentAhead]->transform().parent()) prefetch(parent, sizeof(Transform));
            Renderer* r = live[i];
            if (r->kind() != Renderer::Kind::Sprite) {
                // Only the place is kept; the calling thread looks at the renderer after the run.
                out.later.push_back(i);
                continue;
            }
            auto* s = static_cast<SpriteRenderer*>(r);
            Item it{rank_of(r->sorting_layer_order(), r->order_in_layer), 0.0f, 0, r->registration_order(), r};
            Vec2 c[4];
            Rect box;
            Vec2 p;
            const bool has = s->world_quad(c, box, &p);
            it.y = p.y;
            // Without a camera no sprite is in view, and each one counts as culled.
            const bool in_view = cam && has && box.overlaps(view);
            if (in_view) {
                // The atlas's place is only read here: one not placed yet is placed
                // when the sprite is drawn, on the calling thread.
                const SpriteData* d = s->sprite.data();
                // A sprite without an atlas gets an index no vector reaches, so placed() answers
                // nullptr and the sprite takes the slower path.
                const size_t atlas = d->atlas ? static_cast<size_t>(d->atlas->index()) : SIZE_MAX;
                // draw_item() divides by the sprite's own size, so a tiled sprite with an empty
                // size counts as plain. Both places must apply the same test.
                const bool tiled = s->tiled && [&] {
                    const Vec2 own = s->sprite.size();
                    return own.x > 0.0f && own.y > 0.0f;
                }();
                // In the first frame an atlas is used its sprites go through draw_item(), which
                // places it; from the next frame on their quads can be made here.
                const TexturePlace* placed = batcher_.placed(atlas);
                if (look && !(s->integrity < 1.0f) && !tiled && placed) {
                    const TexturePlace& p = *placed;
                    Quad q;
                    q.texture = p.texture;
                    q.id = r->id();
                    // Also fills q.lit, which is needed even when the texture is -1 and the
                    // vertices are left unset; render() skips such a quad before reading them.
                    const Color col = look->lit_color(s->color, s->material, q.lit);
                    if (p.texture >= 0) {
                        Vec2 sc[4];
                        for (int j = 0; j < 4; ++j) sc[j] = look->to_screen(c[j]);
                        QuadBatcher::quad_vertices(sc, QuadBatcher::atlas_uv(p, d->rect), col, q.v);
                    }
                    // Chunk 3, place 5 becomes 3 * 512 + 5 = 1541 with the top bit set.
                    // made_quad() undoes this.
                    it.corners = kMadeQuad | k << kQuadPlaceBits | static_cast<uint32_t>(out.quads.size());
                    out.quads.push_back(q);
                } else {
                    // Counts from the start of this chunk's corners for now; the calling thread
                    // shifts it once the sizes of the earlier chunks are known.
                    it.corners = static_cast<uint32_t>(out.corners.size());
                    out.corners.insert(out.corners.end(), c, c + 4);
                }
            }
            if (seen(out, r, in_view, i, out.changes)) out.items.push_back(it);
        }
        std::sort(out.items.begin(), out.items.end(), less);
    }, widest);
    later_items_.clear();
    uint32_t corners = 0;
    for (uint32_t k = 0; k < chunks; ++k) {
        Collected& out = collected_[k];
        for (uint32_t i : out.later) {
            Renderer* r = live[i];
            // The corners stay 0, without the made-quad flag, so render() hands these items to
            // draw_item(), which reads corners for sprites only.
            Item it{rank_of(r->sorting_layer_order(), r->order_in_layer), 0.0f, 0, r->registration_order(), r};
            bool in_view = false;
            bool screen = false;
            if (r->kind() == Renderer::Kind::Text) {
                auto* t = static_cast<TextRenderer*>(r);
                // A screen-space text does not depend on the camera: it is in view even when there
                // is none, and it goes to a list of its own, drawn after the world.
                screen = t->screen_space;
                it.y = t->transform().position().y;
                in_view = screen || (cam && t->bounds().overlaps(view));
            } else {
                it.y = r->transform().position().y;
                in_view = cam && r->bounds().overlaps(view);
            }
            if (seen(out, r, in_view, i, out.later_changes)) (screen ? screen_items_ : later_items_).push_back(it);
        }
        // The sprites' corners follow those of the chunks before.
        for (Item& it : out.items)
            if (!(it.corners & kMadeQuad)) it.corners += corners;
        // If chunk 0 kept 40 corners, a sprite at 8 in chunk 1 is now at 48. This holds only
        // because corners_ is filled in the same chunk order further down.
        corners += static_cast<uint32_t>(out.corners.size());
    }
    std::sort(later_items_.begin(), later_items_.end(), less);
    std::sort(screen_items_.begin(), screen_items_.end(), less);
    // The runs side by side, then each two neighbours merged into one until one is left.
    run_ends_.clear();
    for (uint32_t k = 0; k < chunks; ++k) {
        const std::vector<Item>& part = collected_[k].items;
        if (part.empty()) continue;
        items_.insert(items_.end(), part.begin(), part.end());
        // Marks where a sorted run ends; it begins where the one before ended. Empty chunks add no
        // run, so they cost no merge.
        run_ends_.push_back(items_.size());
    }
    if (!later_items_.empty()) {
        items_.insert(items_.end(), later_items_.begin(), later_items_.end());
        run_ends_.push_back(items_.size());
    }
    // std::merge writes through plain iterators, so the target must already have its full size.
    merging_.resize(items_.size());
    while (run_ends_.size() > 1) {
        size_t from = 0, kept = 0;
        for (size_t r = 0; r < run_ends_.size(); r += 2) {
            // A last run without a partner has mid equal to to, and merging it with nothing just
            // copies it across. Ends 3, 7, 9 become 7, 9 after one pass and 9 after the next.
            const size_t mid = run_ends_[r], to = r + 1 < run_ends_.size() ? run_ends_[r + 1] : mid;
            std::merge(items_.begin() + static_cast<long>(from), items_.begin() + static_cast<long>(mid),
                       items_.begin() + static_cast<long>(mid), items_.begin() + static_cast<long>(to),
                       merging_.begin() + static_cast<long>(from), less);
            // Safe to write in place: kept never gets ahead of r, so only ends already read are
            // overwritten.
            run_ends_[kept++] = to;
            from = to;
        }
        run_ends_.resize(kept);
        // Each pass leaves its result in items_, whatever the number of passes.
        items_.swap(merging_);
    }
    for (uint32_t k = 0; k < chunks; ++k) {
        const Collected& out = collected_[k];
        corners_.insert(corners_.end(), out.corners.begin(), out.corners.end());
        stats_.visible += out.visible;
        stats_.culled += out.culled;
        // Both lists go by place: merged, they go as the live list does.
        auto a = out.changes.begin(), b = out.later_changes.begin();
        while (a != out.changes.end() || b != out.later_changes.end()) {
            // A renderer is in one of the two lists only, so two places are never equal. If either
            // list is used up, the other supplies the rest.
            const bool first = b == out.later_changes.end() || (a != out.changes.end() && a->at < b->at);
            const Collected::Change& c = first ? *a++ : *b++;
            visibility_changes_.emplace_back(c.id, c.visible);
        }
    }
}

const RenderSystem::Quad& RenderSystem::made_quad(uint32_t at) const {
    // Valid until the next collect(), which clears the chunks' quads.
    return collected_[(at & ~kMadeQuad) >> kQuadPlaceBits].quads[at & kQuadPlaceMask];
}

void RenderSystem::draw_text_renderer(const TextRenderer& t, Camera* cam, bool lit) {
    if (t.text.empty()) return;
    Vec2 anchor;
    float px;
    if (t.screen_space) {
        anchor = t.transform().position();
        px = t.font_size;
    } else {
        // World text needs the camera for both its size and its position.
        if (!cam) return;
        // At 100 pixels per unit, font size 32 gives 100 pixels and size 16 gives 50.
        px = t.font_size * cam->pixels_per_unit() / kTextUnitPixels;
        anchor = cam->world_to_screen(t.transform().position());
    }
    int ipx = static_cast<int>(std::nearbyint(px));
    if (ipx <= 0) return;
    Vec2 size = backend_->measure_text(t.font, ipx, t.text);
    // The anchor is the left edge, the right edge or the middle of the text, depending on the
    // alignment.
    float x = t.alignment == TextAlign::Left ? anchor.x : t.alignment == TextAlign::Right ? anchor.x - size.x
                                                                                          : anchor.x - size.x * 0.5f;
    // Screen text hangs down from its anchor, while world text is centred on it vertically.
    float y = t.screen_space ? anchor.y : anchor.y - size.y * 0.5f;
    // The text bypasses the batcher; quads still waiting there came earlier in the order and would
    // otherwise cover it.
    batcher_.flush();
    backend_->draw_text(t.font, ipx, t.text, {x, y}, t.color, lit);
    ++stats_.texts;
}

void RenderSystem::draw_item(const Item& it, Camera& cam, const Rect& view, const Look& look) {
    auto to_screen = [&](Vec2 w) { return look.to_screen(w); };
    auto lit_color = [&](Color c, SpriteMaterial m, bool& lit) { return look.lit_color(c, m, lit); };
    const bool lights = look.lights;
    switch (it.renderer->kind()) {
    case Renderer::Kind::Sprite: {
        auto* s = static_cast<SpriteRenderer*>(it.renderer);
        const SpriteData* d = s->sprite.data();
        Vec2 sc[4];
        // The index is into the joined corners_, after the shift made in collect().
        for (int i = 0; i < 4; ++i) sc[i] = to_screen(corners_[it.corners + i]);
        bool lit;
        Color c = lit_color(s->color, s->material, lit);
        const Vec2 own = s->sprite.size(), drawn = s->drawn_size();
        if (s->integrity < 1.0f) {
            // The registration order serves as the noise seed, so a sprite loses the same cells at
            // the same integrity in every frame, while its neighbours lose different ones.
            if (batcher_.push_dissolved(d->atlas, lit, sc, d->rect, c, s->integrity, it.tie)) ++stats_.sprites;
        } else if (s->tiled && own.x > 0.0f && own.y > 0.0f) {
            // A sprite 1 unit wide drawn 2.5 units wide gives 2.5 tiles across, the last one cut
            // in half.
            if (batcher_.push_tiled(d->atlas, lit, sc, d->rect, c, {drawn.x / own.x, drawn.y / own.y})) ++stats_.sprites;
        } else if (batcher_.push_quad(d->atlas, lit, sc, d->rect, c)) {
            ++stats_.sprites;
        }
        break;
    }
    case Renderer::Kind::Tilemap: {
        auto* t = static_cast<Tilemap*>(it.renderer);
        Vec2 origin = t->transform().position();
        Vec2 scale = t->transform().lossy_scale();
        // The sign of the scale is dropped, so the cells run right and up from the origin.
        float cw = t->cell_size * std::fabs(scale.x), ch = t->cell_size * std::fabs(scale.y);
        if (cw <= 0 || ch <= 0) break;
        // Only cells touching the view are visited: with the origin at 0 and cells 2 wide, a view
        // from 5 to 9 gives columns 2 to 4. When the map lies wholly outside, the first index
        // exceeds the last and the loops do not run.
        int x0 = std::max(0, static_cast<int>(std::floor((view.x - origin.x) / cw)));
        int x1 = std::min(t->width() - 1, static_cast<int>(std::floor((view.x_max() - origin.x) / cw)));
        int y0 = std::max(0, static_cast<int>(std::floor((view.y - origin.y) / ch)));
        int y1 = std::min(t->height() - 1, static_cast<int>(std::floor((view.y_max() - origin.y) / ch)));
        bool lit;
        Color c = lit_color(t->color, t->material, lit);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int idx = t->tile(x, y);
                // An index outside the tile list, negative ones included, leaves the cell undrawn.
                if (idx < 0 || idx >= static_cast<int>(t->tiles.size())) continue;
                const SpriteData* d = t->tiles[idx].data();
                if (!d) continue;
                Vec2 w0{origin.x + x * cw, origin.y + y * ch};
                Vec2 sc[4] = {to_screen(w0), to_screen({w0.x + cw, w0.y}), to_screen({w0.x + cw, w0.y + ch}),
                              to_screen({w0.x, w0.y + ch})};
                if (batcher_.push_quad(d->atlas, lit, sc, d->rect, c)) ++stats_.tiles;
            }
        break;
    }
    case Renderer::Kind::Particles: {
        auto* ps = static_cast<ParticleSystem*>(it.renderer);
        const SpriteData* d = ps->sprite.data();
        // The width is checked because the aspect divides by it.
        if (!d || !d->atlas || d->rect.w <= 0) break;
        // A particle's size is its width: a 32 by 16 image has aspect 0.5 and is drawn half as
        // high as wide.
        const float aspect = d->rect.h / d->rect.w;
        for (const Particle& p : ps->particles()) {
            const float size = ps->size_of(p);
            if (size <= 0.0f) continue;
            bool lit;
            Color c = lit_color(ps->color_of(p), ps->material, lit);
            if (c.a <= 0.0f) continue;
            const Vec2 center = ps->to_world(p.position);
            // Half the width and half the height, turned with the particle; the four corners are
            // the centre plus or minus both.
            const Vec2 ax = Vec2{size * 0.5f, 0}.rotated(p.rotation);
            const Vec2 ay = Vec2{0, size * 0.5f * aspect}.rotated(p.rotation);
            Vec2 sc[4] = {to_screen(center - ax - ay), to_screen(center + ax - ay), to_screen(center + ax + ay),
                          to_screen(center - ax + ay)};
            // push_quad() fails because of the atlas, which all these particles share, so the
            // remaining ones would fail as well.
            if (!batcher_.push_quad(d->atlas, lit, sc, d->rect, c)) break;
            ++stats_.particles;
        }
        break;
    }
    case Renderer::Kind::Text: {
        auto* t = static_cast<TextRenderer*>(it.renderer);
        bool lit = t->material == SpriteMaterial::Lit && lights;
        draw_text_renderer(*t, &cam, lit);
        break;
    }
    default:
        break;
    }
}

void RenderSystem::render() {
    using Clock = std::chrono::steady_clock;
    auto ms_since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    const Clock::time_point render_from = Clock::now();
    stats_ = {};
    draw_order_.clear();
    int w = 0, h = 0;
    backend_->output_size(w, h);
    // A target without an area is treated as one pixel, so that the camera is not given a zero
    // size.
    if (w <= 0 || h <= 0) w = 1, h = 1;
    Camera* cam = Camera::main();
    Rect view;
    if (cam) {
        // Must come before the Look is built, which takes the middle of the screen from the
        // camera's pixel size.
        cam->set_pixel_size(w, h);
        view = cam->world_rect();
    }
    FrameSetup setup;
    setup.width = w;
    setup.height = h;
    setup.clear = cam ? cam->background_color : Color::black();
    bool any_global = false;
    // Starts black so that global lights add up: two of 0.3 and 0.5 give 0.8.
    Color ambient{0, 0, 0, 1};
    for (Light2D* l : Light2D::all_live()) {
        Color c{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
        if (l->light_type == LightType::Global) {
            any_global = true;
            ambient.r += c.r, ambient.g += c.g, ambient.b += c.b;
        } else if (cam && l->radius > 0) {
            Vec2 p = l->transform().position();
            // The square around the light's circle. A light that cannot reach the view is dropped,
            // and if none is left no light map is asked for.
            Rect reach{p.x - l->radius, p.y - l->radius, 2 * l->radius, 2 * l->radius};
            if (!reach.overlaps(view)) continue;
            setup.lights.push_back({cam->world_to_screen(p), l->radius * cam->pixels_per_unit(), c});
        }
    }
    // With no global light in the scene, lit colours keep their full brightness instead of going
    // black.
    if (!any_global) ambient = Color::white();
    setup.ambient = ambient;
    stats_.point_lights = static_cast<int>(setup.lights.size());
    if (PostProcess* pp = PostProcess::active()) {
        setup.post = pp->multiplier();
        // White would change nothing, so the back end is spared the step.
        setup.post_active = setup.post != Color::white();
    }
    if (ScreenTint* t = ScreenTint::active()) {
        setup.tint = {t->additive.r, t->additive.g, t->additive.b, 0.0f};
        setup.tint_active = setup.tint.r != 0.0f || setup.tint.g != 0.0f || setup.tint.b != 0.0f;
    }
    // Settled before collect(), which already multiplies the global light into the vertices when
    // there is no light map.
    const bool lights = !setup.lights.empty();
    std::optional<Look> look;
    if (cam) look.emplace(*cam, ambient, lights);

    const Clock::time_point collect_from = Clock::now();
    collect(cam, view, look ? &*look : nullptr);
    times_.collect_ms = ms_since(collect_from);

    backend_->begin_frame(setup);
    batcher_.begin_frame();
    if (cam) {
        // The made quads lie in the chunks' order, the items in the drawing order.
        constexpr size_t kQuadAhead = 8;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i + kQuadAhead < items_.size() && items_[i + kQuadAhead].corners & kMadeQuad)
                prefetch(&made_quad(items_[i + kQuadAhead].corners), sizeof(Quad));
            const Item& it = items_[i];
            if (it.corners & kMadeQuad) {
                const Quad& q = made_quad(it.corners);
                if (q.texture >= 0) {
                    batcher_.push_made(q.v, q.texture, q.lit);
                    ++stats_.sprites;
                }
                // The id comes from the quad, which spares a visit to the renderer. It is listed
                // even when its image failed to load and nothing was drawn.
                draw_order_.push_back(q.id);
            } else {
                draw_item(it, *cam, view, *look);
                draw_order_.push_back(it.renderer->id());
            }
        }
    }
    // The last world batch must reach the back end before end_world(), or it would miss the lights
    // and the post-processing.
    batcher_.flush();
    backend_->end_world();
    for (const Item& it : screen_items_) {
        draw_text_renderer(*static_cast<TextRenderer*>(it.renderer), cam, false);
        draw_order_.push_back(it.renderer->id());
    }
    // While this is set, screen quads and texts are counted as UI in the statistics.
    in_ui_pass_ = true;
    const Clock::time_point ui_from = Clock::now();
    ui_pass(*this);
    // Comes before the clip is lifted, so that the last UI quads are still cut by the clip they
    // were drawn under.
    batcher_.flush();
    times_.ui_ms = ms_since(ui_from);
    // A clip the UI pass left set would otherwise cut the overlay too.
    if (clip_set_) backend_->set_clip(nullptr);
    clip_set_ = false;
    in_ui_pass_ = false;
    overlay(*this);
    batcher_.flush();
    if (!screenshot_path_.empty()) {
        // The path is taken out first, so one request gives one attempt, even if saving fails. It
        // is done before present() and after the last flush, so that the picture holds the overlay
        // too.
        std::string path = std::move(screenshot_path_);
        screenshot_path_.clear();
        screenshot_written_ = backend_->save_png(path, screenshot_error_);
        if (screenshot_written_) {
            screenshot_error_.clear();
            log_info("screenshot written to " + path);
        } else {
            log_error("screenshot " + path + " failed: " + screenshot_error_);
        }
    }
    // Read after the last flush, so that the overlay's draws are counted.
    stats_.batches = batcher_.batches();
    backend_->present();
    ++frames_;
    deliver_visibility();
    times_.total_ms = ms_since(render_from);
}

void RenderSystem::deliver_visibility() {
    // After drawing: the hooks may create, move or destroy anything.
    auto changes = std::move(visibility_changes_);
    // A hook may lead to new entries being noted; the list being walked is a local one and is not
    // disturbed.
    visibility_changes_.clear();
    for (auto& [id, visible] : changes) {
        // Looked up by id, not by a kept pointer, because an earlier hook may have destroyed the
        // renderer.
        auto* r = static_cast<Renderer*>(Object::lookup(id));
        if (!r || !r->is_active_and_enabled() || r->is_visible() == visible) continue;
        // Set before the hooks run, so that they already see the new state. Renderers skipped
        // above keep their old one, and a later collect() can note the difference again.
        r->set_visible_state(visible);
        std::vector<Ref<Component>> targets;
        // The components are copied into references first: a hook that adds or removes one would
        // upset a walk over the object's own list.
        for (auto& c : r->game_object().components()) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.get();
            // Checked just before each call, since the hook before may have destroyed or disabled
            // this component.
            if (!c || !c->is_active_and_enabled()) continue;
            if (visible) safe_call("on_became_visible", [c] { c->on_became_visible(); });
            else safe_call("on_became_invisible", [c] { c->on_became_invisible(); });
        }
    }
}

void RenderSystem::draw_screen_sprite(const Sprite& sprite, Rect px, Color color) {
    const SpriteData* d = sprite.data();
    if (!d) return;
    // Screen y runs down, so the bottom corners, which come first, are the ones with the height
    // added.
    Vec2 sc[4] = {{px.x, px.y + px.h}, {px.x + px.w, px.y + px.h}, {px.x + px.w, px.y}, {px.x, px.y}};
    if (batcher_.push_quad(d->atlas, false, sc, d->rect, color)) ++stats_.sprites;
}

void RenderSystem::draw_screen_quad(const SpriteData* d, const Vec2 corners[4], const Rect& region, Color color) {
    if (color.a <= 0.0f) return;
    // Without sprite data the quad is a plain colour: texture -1, and the region is ignored.
    if (d) {
        if (!batcher_.push_quad(d->atlas, false, corners, region, color)) return;
    } else {
        batcher_.push_vertices(-1, false, corners, Rect{}, color);
    }
    if (in_ui_pass_) ++stats_.ui_quads;
    else ++stats_.sprites;
}

void RenderSystem::set_screen_clip(const Rect* pixels) {
    // Quads gathered so far belong under the old clip and must be drawn before it changes.
    batcher_.flush();
    backend_->set_clip(pixels);
    // Tells render() whether there is a clip to lift after the UI pass.
    clip_set_ = pixels != nullptr;
}

void RenderSystem::draw_screen_text(const std::string& font, float pixel_size, const std::string& text, Vec2 top_left,
                                    Color color) {
    int px = static_cast<int>(std::nearbyint(pixel_size));
    if (px <= 0 || text.empty()) return;
    batcher_.flush();
    backend_->draw_text(font, px, text, top_left, color, false);
    ++stats_.texts;
    // A UI text counts in both totals, unlike quads, which go to either ui_quads or sprites.
    if (in_ui_pass_) ++stats_.ui_texts;
}

}  // namespace eng
