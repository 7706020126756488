#pragma once
// Draws the weather over the view: falling rain, slanted storm rain, drifting
// snow, pulsing fog banks and clouds. Sprite mode keeps a pool of sprite objects
// that it moves, fades and re-seeds in view each frame; particle-system mode
// switches and tunes one particle system per weather type. Driven by setPower.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "presentation/WeatherType.h"
#include "presentation/ZqSprite.h"

namespace vexlo {

class WeatherPgenBehaviour : public eng::ComponentOf<WeatherPgenBehaviour> {
public:
    static constexpr const char* TypeName = "WeatherPgenBehaviour";
    static void describe(eng::Fields<WeatherPgenBehaviour>& f);

    // Set in the scene.
    bool use_ps_for_rain = false;
    eng::Sprite rain_Texture2D, storm_Texture2D, snow_Texture2D, fog_Texture2D, cloud_Texture2D;
    eng::Ref<eng::ParticleSystem> rain_ps, storm_ps, snow_ps, fog_ps, cloudy_ps;
    eng::Color cloud_color{1, 1, 1, 1};
    bool pause_update = false;
    // The sorting layers of falling weather and clouds, and of fog banks.
    std::string front_layer = "Foreground";
    std::string fog_layer = "Default";

    // Run time.
    WeatherType type = WeatherType::none;
    float _power = 0.0f;
    int sprite_id_counter = 0;
    std::vector<eng::Ref<ZqSprite>> sprites;
    eng::Ref<eng::Camera> camera;
    eng::Ref<eng::BoxCollider2D> boxcollider;
    float ox = 0, oy = 0, viewport_width = 0, viewport_height = 0;
    bool old_use_ps = false;

    // Particles or sprites for the current weather and mode.
    int sprite_max() const;
    void setPower(WeatherType t, float power);
    // Re-seeds one sprite for the current type.
    void create_new_particle(ZqSprite& s);
    void add_sprite();
    void remove_sprite();

    void start() override;
    void update() override;

private:
    void rebuild();
    void rebuild_particle_systems();
    void update_falling(ZqSprite& s, const eng::Sprite& tex, float dx, float dy, bool always_set);
    void update_fog(ZqSprite& s);
    void update_cloud(ZqSprite& s);
    void seed_bank(ZqSprite& s, bool fog);
    void wrap(ZqSprite& s);
    bool viewport_ready_ = false;
};

}  // namespace vexlo
