#pragma once
// A pooled particle burst. Only what the object pool reads lives here so far:
// the decal sprite templates the burst leaves behind.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class ParticleBehaviour : public eng::ComponentOf<ParticleBehaviour> {
public:
    static constexpr const char* TypeName = "ParticleBehaviour";
    static void describe(eng::Fields<ParticleBehaviour>& f) { f.add("spritePrefab", &ParticleBehaviour::spritePrefab); }

    std::vector<eng::Ref<eng::GameObject>> spritePrefab;
};

}  // namespace vexlo
