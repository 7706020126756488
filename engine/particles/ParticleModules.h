#pragma once
// The settings of a particle system, module by module. Plain values so that a
// template's settings copy onto a pooled system by assignment, and so that
// templates and scenes read them from JSON by field name.
#include <cstdint>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {

// A value picked uniformly between min and max at each particle's birth.
struct MinMax {
    float min = 0.0f, max = 0.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant converts implicitly
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float at(float u) const { return min + (max - min) * u; }
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(MinMax, min, max)

// Keys over a particle's life (0 at birth, 1 at death), linear between keys.
struct FloatCurve {
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
    float evaluate(float t) const;
};
void to_json(nlohmann::json& j, const FloatCurve& c);
void from_json(const nlohmann::json& j, FloatCurve& c);

struct ColorGradient {
    std::vector<std::pair<float, Color>> keys;  // (time, colour), sorted by time
    Color evaluate(float t) const;
};
void to_json(nlohmann::json& j, const ColorGradient& g);
void from_json(const nlohmann::json& j, ColorGradient& g);

enum class SimulationSpace { Local, World };
NLOHMANN_JSON_SERIALIZE_ENUM(SimulationSpace, {{SimulationSpace::Local, "Local"}, {SimulationSpace::World, "World"}})

struct ParticleMain {
    float duration = 1.0f;  // seconds of emission per cycle
    bool loop = false;
    float start_delay = 0.0f;
    MinMax start_lifetime{1.0f};
    MinMax start_speed{5.0f};
    MinMax start_size{0.25f};
    MinMax start_rotation{0.0f};  // degrees
    Color start_color = Color::white();
    float gravity_modifier = 0.0f;  // times 9.81 units/s^2 downwards
    SimulationSpace simulation_space = SimulationSpace::Local;
    float simulation_speed = 1.0f;
    bool play_on_awake = true;
    int max_particles = 1000;
    float start_speed_multiplier = 1.0f;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ParticleMain, duration, loop, start_delay, start_lifetime, start_speed,
                                                start_size, start_rotation, start_color, gravity_modifier,
                                                simulation_space, simulation_speed, play_on_awake, max_particles,
                                                start_speed_multiplier)

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int min_count = 10, max_count = 10;
    int cycle_count = 1;          // repeats within one cycle (0: repeat until the end)
    float repeat_interval = 0.01f;
    float probability = 1.0f;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ParticleBurst, time, min_count, max_count, cycle_count,
                                                repeat_interval, probability)

struct ParticleEmission {
    bool enabled = true;
    float rate_over_time = 10.0f;  // particles per second
    float rate_over_time_multiplier = 1.0f;
    std::vector<ParticleBurst> bursts;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ParticleEmission, enabled, rate_over_time, rate_over_time_multiplier,
                                                bursts)

enum class ParticleShapeType { Circle, Cone, Box, Edge };
NLOHMANN_JSON_SERIALIZE_ENUM(ParticleShapeType, {{ParticleShapeType::Circle, "Circle"},
                                                 {ParticleShapeType::Cone, "Cone"},
                                                 {ParticleShapeType::Box, "Box"},
                                                 {ParticleShapeType::Edge, "Edge"}})

// Where particles are born and which way they go, in the object's frame turned by
// `rotation`. Circle: inside the radius, outwards, over `arc` degrees from the
// rotated +x axis. Cone: from a disc of the radius across the rotated +x axis,
// within `angle` degrees of it. Box: inside `box`, along the rotated +x axis.
// Edge: on a line of length 2 * radius along the rotated x axis, along rotated +y.
struct ParticleShape {
    bool enabled = true;
    ParticleShapeType type = ParticleShapeType::Circle;
    float radius = 0.0f;
    float arc = 360.0f;
    float angle = 25.0f;
    Vec2 box{1.0f, 1.0f};
    float rotation = 0.0f;  // degrees
    float random_direction_amount = 0.0f;  // 0: the shape's direction, 1: any direction
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ParticleShape, enabled, type, radius, arc, angle, box, rotation,
                                                random_direction_amount)

struct ColorOverLifetime {
    bool enabled = false;
    ColorGradient color;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ColorOverLifetime, enabled, color)

struct SizeOverLifetime {
    bool enabled = false;
    FloatCurve size;  // multiplies the start size
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(SizeOverLifetime, enabled, size)

struct RotationOverLifetime {
    bool enabled = false;
    MinMax angular_velocity{0.0f};  // degrees per second
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RotationOverLifetime, enabled, angular_velocity)

// One live particle. Positions are in the system's simulation space.
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float rotation = 0.0f;          // degrees
    float angular_velocity = 0.0f;  // degrees per second
    float start_size = 0.0f;
    float start_lifetime = 0.0f;
    float remaining_lifetime = 0.0f;
    Color start_color = Color::white();
    bool in_trigger = false;  // inside the system's trigger area after the last step
};

}  // namespace eng
