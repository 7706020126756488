#pragma once
// 2D lights. Global lights multiply every lit sprite by colour * intensity; point
// lights add colour * intensity inside their radius (falling off to the edge) to a
// light map that multiplies lit sprites. Unlit sprites ignore both.
#include "engine/core/Registry.h"
#include "engine/render/LiveSet.h"

namespace eng {

enum class LightType { Global, Point };
void to_json(nlohmann::json& j, const LightType& t);
void from_json(const nlohmann::json& j, LightType& t);

class Light2D : public ComponentOf<Light2D> {
public:
    static constexpr const char* TypeName = "Light2D";
    static void describe(Fields<Light2D>& f);

    Light2D() = default;
    Light2D(const Light2D& o);
    ~Light2D() override;

    LightType light_type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float radius = 3.0f;  // world units (point lights)

    void on_enable() override;
    void on_disable() override;
    static const std::vector<Light2D*>& all_live() { return live_.items(); }

    // The light that reaches a point: every global light plus the point lights
    // around it (white when there is no global light).
    static Color light_at(Vec2 world);

private:
    static inline LiveSet<Light2D> live_;
    size_t slot_ = LiveSet<Light2D>::npos;
};

}  // namespace eng
