#pragma once
// One named clip of a sprite animator: its sprites (one block per facing when it has
// several directions, in the order down, left, right, up), frame rate and mode.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Sprite.h"

namespace vexlo {

enum class AnimationType { ABCABC = 0, ABCBA_PingPong = 1 };

class AnimationData {
public:
    AnimationData() = default;
    AnimationData(std::string key_, std::vector<eng::Sprite> sprites_, int frame_rate_, AnimationType mode_,
                  bool random_frame_start_)
        : key(std::move(key_)), sprites(std::move(sprites_)), frame_rate(frame_rate_), mode(mode_),
          random_frame_start(random_frame_start_) {}

    std::string key;
    std::vector<eng::Sprite> sprites;
    int frame_rate = 12;  // frames per second of a 60 Hz display
    AnimationType mode = AnimationType::ABCABC;
    bool random_frame_start = false;
    int directions = 1;
    std::string override_material;
    std::string override_layer_name;
    int override_layer_depth = -1;
};

// {"key": "Move", "sprites": ["atlas/region", ...], "frame_rate": 12,
//  "mode": "ABCBA_PingPong" | "ABCABC", "directions": 4, "random_frame_start": false}
void to_json(nlohmann::json& j, const AnimationData& a);
void from_json(const nlohmann::json& j, AnimationData& a);

}  // namespace vexlo
