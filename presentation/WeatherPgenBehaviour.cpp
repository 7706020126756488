/*
 * Shows rain, storm, snow, fog or cloud over the camera's view, either with particle systems or
 * with a pool of sprites moved by hand, as use_ps_for_rain selects. setPower stores the type and
 * power, and rebuild fits the pool or the systems to them. update then measures the view and
 * moves, fades or re-places the sprites by type. It also sets ox and oy, the view's lower left
 * corner, and the viewport size, which the placing and wrapping helpers read, so those must run
 * after the measurement.
 */
#include "presentation/WeatherPgenBehaviour.h"

#include <cmath>

#include "foundations/GM.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

void WeatherPgenBehaviour::describe(eng::Fields<WeatherPgenBehaviour>& f) {
    f.add("use_ps_for_rain", &WeatherPgenBehaviour::use_ps_for_rain)
        .add("rain_Texture2D", &WeatherPgenBehaviour::rain_Texture2D)
        .add("storm_Texture2D", &WeatherPgenBehaviour::storm_Texture2D)
        .add("snow_Texture2D", &WeatherPgenBehaviour::snow_Texture2D)
        .add("fog_Texture2D", &WeatherPgenBehaviour::fog_Texture2D)
        .add("cloud_Texture2D", &WeatherPgenBehaviour::cloud_Texture2D)
        .add("rain_ps", &WeatherPgenBehaviour::rain_ps)
        .add("storm_ps", &WeatherPgenBehaviour::storm_ps)
        .add("snow_ps", &WeatherPgenBehaviour::snow_ps)
        .add("fog_ps", &WeatherPgenBehaviour::fog_ps)
        .add("cloudy_ps", &WeatherPgenBehaviour::cloudy_ps)
        .add("cloud_color", &WeatherPgenBehaviour::cloud_color)
        .add("pause_update", &WeatherPgenBehaviour::pause_update)
        .add("front_layer", &WeatherPgenBehaviour::front_layer)
        .add("fog_layer", &WeatherPgenBehaviour::fog_layer);
}

VEXLO_REGISTER_COMPONENT(WeatherPgenBehaviour);

namespace {
constexpr float k255 = 1.0f / 255.0f;
constexpr float kFogStep = 0.03125f;  // units a fog bank drifts per step
const char* upper_name(WeatherType t) {
    switch (t) {
    case WeatherType::rain: return "RAIN";
    case WeatherType::storm: return "STORM";
    default: return "SNOW";
    }
}
}  // namespace

// Power 5 gives 50 for rain, storm and snow, and for fog 50 particles or 20 sprites. Fractions are
// cut: cloudy at power 5 gives 10 particles, or 2.5 and so 2 sprites.
int WeatherPgenBehaviour::sprite_max() const {
    const float p = _power;
    float n = 0.0f;
    switch (type) {
    case WeatherType::rain:
    case WeatherType::storm:
    case WeatherType::snow: n = 10.0f * p; break;
    case WeatherType::fog: n = use_ps_for_rain ? 10.0f * p : 4.0f * p; break;
    case WeatherType::cloudy: n = use_ps_for_rain ? 2.0f * p : 0.5f * p; break;
    default: break;
    }
    return static_cast<int>(std::trunc(n));
}

void WeatherPgenBehaviour::start() {
    type = WeatherType::none;
    _power = 0.0f;
    camera = game_object().get_component_in_parent<eng::Camera>();
    boxcollider = game_object().get_component<eng::BoxCollider2D>();
}

void WeatherPgenBehaviour::setPower(WeatherType t, float power) {
    // The old count has to be taken before type and _power change, as sprite_max reads both. Rain
    // going from power 3 to 5 moves it from 30 to 50 and so rebuilds.
    const int m0 = sprite_max();
    type = t;
    _power = power;
    if (sprite_max() != m0 || use_ps_for_rain != old_use_ps) rebuild();
    // rebuild reads the old mode to see whether particles are being left, so it is updated only
    // afterwards.
    old_use_ps = use_ps_for_rain;
}

void WeatherPgenBehaviour::rebuild() {
    if (use_ps_for_rain) {
        while (!sprites.empty()) remove_sprite();
        rebuild_particle_systems();
        return;
    }
    if (old_use_ps)
        for (auto* ps : {rain_ps.get(), storm_ps.get(), snow_ps.get()})
            if (ps) ps->game_object().set_active(false);
    const int want = sprite_max();
    while (static_cast<int>(sprites.size()) < want) add_sprite();
    while (static_cast<int>(sprites.size()) > want) remove_sprite();
}

void WeatherPgenBehaviour::rebuild_particle_systems() {
    if (auto* ps = rain_ps.get()) ps->game_object().set_active(type == WeatherType::rain);
    if (auto* ps = storm_ps.get()) ps->game_object().set_active(type == WeatherType::storm);
    if (auto* ps = snow_ps.get()) ps->game_object().set_active(type == WeatherType::snow);
    // Fog and cloud systems are stopped rather than deactivated when off, and one that is already
    // playing is left running, so a change of power does not call play again.
    auto banks = [](eng::ParticleSystem* ps, bool on) {
        if (!ps) return;
        if (on) {
            ps->game_object().set_active(true);
            if (!ps->is_playing()) ps->play();
        } else if (ps->is_playing()) {
            ps->stop();
        }
    };
    banks(fog_ps.get(), type == WeatherType::fog);
    banks(cloudy_ps.get(), type == WeatherType::cloudy);
    eng::ParticleSystem* ps = nullptr;
    switch (type) {
    case WeatherType::rain: ps = rain_ps.get(); break;
    case WeatherType::storm: ps = storm_ps.get(); break;
    case WeatherType::snow: ps = snow_ps.get(); break;
    case WeatherType::fog: ps = fog_ps.get(); break;
    case WeatherType::cloudy: ps = cloudy_ps.get(); break;
    default: break;
    }
    if (!ps) return;
    const bool bank = type == WeatherType::fog || type == WeatherType::cloudy;
    const float life = bank ? 10.0f : 0.32f;
    ps->main.max_particles = sprite_max();
    ps->main.start_lifetime = life;
    // Count over lifetime is the rate that keeps the system at its maximum: 50 rain particles
    // living 0.32 seconds need 156.25 a second, 50 fog particles living 10 seconds need 5.
    ps->emission.rate_over_time = static_cast<float>(sprite_max()) / life;
    eng::Vec2 box{30.0f, 17.0f};
    if (bank)
        if (const eng::BoxCollider2D* b = boxcollider.get()) box = b->size();
    ps->shape.box = box;
}

void WeatherPgenBehaviour::add_sprite() {
    eng::GameObject* go = eng::GameObject::create("WeatherSprite");
    auto* r = go->add_component<eng::SpriteRenderer>();
    r->color = {1, 1, 1, 0};
    r->order_in_layer = 20;
    r->material = eng::SpriteMaterial::Unlit;
    auto* z = go->add_component<ZqSprite>();
    z->SRenderer = r;
    z->set_viewport(front_layer);
    z->ID = sprite_id_counter++;
    sprites.emplace_back(z);
}

void WeatherPgenBehaviour::remove_sprite() {
    if (sprites.empty()) return;
    eng::Ref<ZqSprite> last = sprites.back();
    // Popping does not depend on the sprite still existing, so the loops in rebuild end even when
    // it is already gone.
    sprites.pop_back();
    if (ZqSprite* z = last.get()) {
        z->set_Texture2D(eng::Sprite{});
        eng::destroy(&z->game_object());
    }
}

void WeatherPgenBehaviour::update() {
    if (use_ps_for_rain != old_use_ps) setPower(type, _power);
    eng::Camera* cam = camera.get();
    if (!cam) return;
    viewport_height = 2.0f * cam->orthographic_size;
    viewport_width = viewport_height * cam->aspect();
    const eng::Vec2 c = cam->position();
    const float nox = c.x - viewport_width * 0.5f, noy = c.y - viewport_height * 0.5f;
    // Only whole units of the corner's move carry the sprites along.
    const float dx = viewport_ready_ ? std::trunc(nox - ox) : 0.0f, dy = viewport_ready_ ? std::trunc(noy - oy) : 0.0f;
    ox = nox, oy = noy;
    // Before the first measurement there is no old corner to compare with, and the sprites would
    // jump by the camera's whole position.
    viewport_ready_ = true;
    for (auto& ref : sprites) {
        ZqSprite* s = ref.get();
        if (!s) continue;
        if (dx != 0.0f || dy != 0.0f) s->offset(dx, dy);
        switch (type) {
        case WeatherType::rain: update_falling(*s, rain_Texture2D, 0.03125f, -0.1875f, false); break;
        case WeatherType::storm: update_falling(*s, storm_Texture2D, 0.09375f, -0.1875f, false); break;
        case WeatherType::snow: update_falling(*s, snow_Texture2D, -0.03125f, -0.09375f, true); break;
        case WeatherType::fog:
            if (!pause_update) update_fog(*s);
            wrap(*s);
            if (s->Data && s->Data->size() > 1 && (*s->Data)[1] < 0 && s->opacity() < 24.0f * k255) create_new_particle(*s);
            break;
        case WeatherType::cloudy:
            if (!pause_update) update_cloud(*s);
            wrap(*s);
            break;
        default: break;
        }
    }
}

void WeatherPgenBehaviour::update_falling(ZqSprite& s, const eng::Sprite& tex, float dx, float dy, bool always_set) {
    if (always_set || !(s.Texture2D() == tex)) s.set_Texture2D(tex);
    s.offset(dx, dy);
    // Each update costs 12 of 255, and below 64 the particle starts again elsewhere: from 200 it
    // reaches 56 after 12 updates. Its life is counted in updates, not seconds.
    s.set_opacity(s.opacity() - 12.0f * k255);
    if (s.opacity() < 64.0f * k255) create_new_particle(s);
}

void WeatherPgenBehaviour::create_new_particle(ZqSprite& s) {
    if (type == WeatherType::fog || type == WeatherType::cloudy) {
        seed_bank(s, type == WeatherType::fog);
        return;
    }
    s.game_object().set_name(NumberFormat::Composite("{0}_{1}", {upper_name(type), s.ID}));
    const float x = GM::rand(0.0f, viewport_width), y = GM::rand(0.0f, viewport_height);
    s.pos(ox + x, oy + y);
    s.set_zoom(1.0f);
    s.set_viewport(front_layer);
    s.set_opacity(static_cast<float>(160 + GM::rand(96, "weather")) * k255);
    s.Data.reset();
}

// Data holds the drift direction (-1 or 1), the opacity step (1 to 3, negative while fading out)
// and the drift countdown. A sprite coming from other weather has another texture, so it is seeded
// before Data is read.
void WeatherPgenBehaviour::update_fog(ZqSprite& s) {
    if (!(s.Texture2D() == fog_Texture2D)) {
        seed_bank(s, true);
        s.set_Texture2D(fog_Texture2D);
    }
    if (s.viewport() != fog_layer) s.set_viewport(fog_layer);
    if (!s.Data || s.Data->size() < 3) return;
    // About one update in four changes the opacity; above 196 the step turns negative and the bank
    // fades until update seeds it again.
    if (GM::rand(4, "fog") == 0) {
        s.set_opacity(s.opacity() + static_cast<float>((*s.Data)[1]) * k255);
        if (s.opacity() > 196.0f * k255) (*s.Data)[1] = -(*s.Data)[1];
    }
    // Drift: the counter runs down each frame; when it passes 0 the bank takes one
    // step along its direction and the counter starts again at 4.
    int& counter = (*s.Data)[2];
    // From 4 the counter takes five updates to go below 0, so a bank drifts on one update in five;
    // the seeded 0 makes the first step come at once.
    if (--counter < 0) {
        s.offset(static_cast<float>((*s.Data)[0]) * kFogStep, 0.0f);
        counter = 4;
    }
}

void WeatherPgenBehaviour::update_cloud(ZqSprite& s) {
    if (!(s.Texture2D() == cloud_Texture2D)) {
        seed_bank(s, false);
        s.set_Texture2D(cloud_Texture2D);
    }
    s.set_viewport(front_layer);
}

void WeatherPgenBehaviour::seed_bank(ZqSprite& s, bool fog) {
    const int w = s.width(), h = s.height();
    s.game_object().set_name(NumberFormat::Composite(fog ? "FOG_{0}" : "CLOUD_{0}", {s.ID}));
    const int half_w = static_cast<int>(std::trunc(viewport_width)) / 2;
    const int half_h = static_cast<int>(std::trunc(viewport_height)) / 2;
    // Looks for a place at least 2 units from the other sprites. After 100 tries the last place is
    // kept even if crowded, so a full view cannot hang the loop.
    for (int tries = 0; tries < 100; ++tries) {
        // Places lie on a grid of 2 units: a view 17.8 wide gives half_w 8, c from 0 to 7 and
        // shifts of 0 to 14. A view narrower than 2 uses 0.
        const int c = half_w > 0 ? GM::rand(half_w, "bank") : 0;
        const int d = half_h > 0 ? GM::rand(half_h, "bank") : 0;
        const float x = ox + 2.0f * c - w / 64.0f;
        const float y = oy + 2.0f * d + (fog ? h / 64.0f : -h / 64.0f);
        s.pos(x, y);
        bool clear = true;
        for (auto& ref : sprites) {
            const ZqSprite* o = ref.get();
            if (o && o != &s && o->distance_from(s) < 2.0f) {
                clear = false;
                break;
            }
        }
        if (clear) break;
    }
    if (fog) {
        s.set_zoom(1.0f + 0.25f * static_cast<float>(GM::rand(4, "fog")));
        s.set_viewport(fog_layer);
        s.set_opacity(24.0f * k255);
        s.Data = std::vector<int>{2 * GM::rand(2, "fog") - 1, GM::rand(3, "fog") + 1, 0};
    } else {
        s.set_zoom(1.5f + 0.25f * static_cast<float>(GM::rand(4, "cloud")));
        s.set_color(cloud_color);
        s.set_opacity(32.0f * k255);
    }
}

void WeatherPgenBehaviour::wrap(ZqSprite& s) {
    const int w = s.width(), h = s.height();
    // The margin is the zoomed size over 64, cut to whole units: a width of 128 at zoom 1.5 gives
    // 192 / 64 = 3.
    const float mx = static_cast<float>(static_cast<int>(std::trunc(s.zoom() * w)) / 64);
    const float my = static_cast<float>(static_cast<int>(std::trunc(s.zoom() * h)) / 64);
    eng::Vec2 p = s.transform().position();
    // A bank past one edge and its margin reappears beyond the opposite one; it lands exactly on
    // that limit, so the next test does not send it back.
    if (p.x > ox + viewport_width + mx) p.x = ox - mx;
    if (p.x < ox - mx) p.x = ox + viewport_width + mx;
    if (p.y > oy + viewport_height + my) p.y = oy - my;
    if (p.y < oy - my) p.y = oy + viewport_height + my;
    s.pos(p.x, p.y);
}

}  // namespace vexlo
