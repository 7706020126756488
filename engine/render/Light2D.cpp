/*
 * Keeps the enabled lights in a shared list, reads and writes their type as text, and sums the
 * light reaching a point on the CPU. Channels are added without clamping, so overlapping lights
 * can exceed 1.
 */
#include "engine/render/Light2D.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace eng {

void to_json(nlohmann::json& j, const LightType& t) { j = t == LightType::Global ? "Global" : "Point"; }

void from_json(const nlohmann::json& j, LightType& t) {
    std::string s = j.get<std::string>();
    if (s == "Global") t = LightType::Global;
    else if (s == "Point") t = LightType::Point;
    else throw DataError("unknown light type '" + s + "' (Global or Point)");
}

void Light2D::describe(Fields<Light2D>& f) {
    f.add("light_type", &Light2D::light_type)
        .add("color", &Light2D::color)
        .add("intensity", &Light2D::intensity)
        .add("radius", &Light2D::radius);
}

Light2D::Light2D(const Light2D& o)
    : ComponentOf<Light2D>(o), light_type(o.light_type), color(o.color), intensity(o.intensity), radius(o.radius) {}

Light2D::~Light2D() { live_.remove(slot_); }
void Light2D::on_enable() { live_.add(this, slot_); }
void Light2D::on_disable() { live_.remove(slot_); }

Color Light2D::light_at(Vec2 world) {
    bool any_global = false;
    Color sum{0, 0, 0, 1};
    for (Light2D* l : live_.items()) {
        float k = l->intensity;
        if (l->light_type == LightType::Global) {
            any_global = true;
        } else {
            float d = Vec2::distance(world, l->transform().position());
            // Also keeps a zero radius out of the division below.
            if (l->radius <= 0 || d >= l->radius) continue;
            // Squared falloff: with radius 3 and distance 1.5, f is 0.5 and the light adds a
            // quarter of its intensity.
            float f = 1.0f - d / l->radius;
            k *= f * f;
        }
        sum.r += l->color.r * k;
        sum.g += l->color.g * k;
        sum.b += l->color.b * k;
    }
    // Without a global light the base is white, and point lights brighten it further; a global
    // light of intensity 0 still counts and leaves the base black.
    if (!any_global) sum.r += 1, sum.g += 1, sum.b += 1;
    return sum;
}

VEXLO_REGISTER_COMPONENT(Light2D);

}  // namespace eng
