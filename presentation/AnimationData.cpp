/*
 * Converts clips to and from JSON. Reading changes only the fields whose keys are present, so the
 * other fields keep what the target already held. The range checks come after the last key and
 * therefore judge kept values too. Bad input throws, and the fields read before the throw stay
 * changed.
 */
#include "presentation/AnimationData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"

namespace vexlo {

void to_json(nlohmann::json& j, const AnimationData& a) {
    j = nlohmann::json{{"key", a.key},
                       {"sprites", a.sprites},
                       {"frame_rate", a.frame_rate},
                       {"mode", a.mode == AnimationType::ABCABC ? "ABCABC" : "ABCBA_PingPong"},
                       {"random_frame_start", a.random_frame_start},
                       {"directions", a.directions}};
}

// The default nlohmann object iterates its keys in sorted order, so "key" is read before "mode"
// and the mode error can name the clip.
void from_json(const nlohmann::json& j, AnimationData& a) {
    if (!j.is_object()) throw eng::DataError("animation: expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "key") a.key = it->get<std::string>();
        else if (k == "sprites") a.sprites = it->get<std::vector<eng::Sprite>>();
        else if (k == "frame_rate") a.frame_rate = it->get<int>();
        else if (k == "mode") {
            // A number is accepted as well as a name: 0 is ABCABC and any other integer, 1 or 7,
            // is ping-pong. Names must match exactly.
            if (it->is_number_integer()) a.mode = it->get<int>() == 0 ? AnimationType::ABCABC : AnimationType::ABCBA_PingPong;
            else if (*it == "ABCABC") a.mode = AnimationType::ABCABC;
            else if (*it == "ABCBA_PingPong") a.mode = AnimationType::ABCBA_PingPong;
            else throw eng::DataError("animation '" + a.key + "': unknown mode " + it->dump());
        } else if (k == "random_frame_start") a.random_frame_start = it->get<bool>();
        else if (k == "directions") a.directions = it->get<int>();
        else if (k == "override_material") a.override_material = it->get<std::string>();
        else if (k == "override_layer_name") a.override_layer_name = it->get<std::string>();
        else if (k == "override_layer_depth") a.override_layer_depth = it->get<int>();
        else throw eng::DataError("animation '" + a.key + "': unknown field '" + k + "'");
    }
    // An absent "directions" passes with the default of 1; an explicit 0 throws.
    if (a.directions < 1) throw eng::DataError("animation '" + a.key + "': directions must be 1 or more");
    if (a.frame_rate <= 0) throw eng::DataError("animation '" + a.key + "': frame_rate must be positive");
}

}  // namespace vexlo
