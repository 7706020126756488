#pragma once
// Keeps a particle system's particles inside its parent's box: those that leave
// the system's trigger area are mirrored through the box's centre, to just inside
// the opposite edge.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"

namespace vexlo {

class ParticleWrapBehaviour : public eng::ComponentOf<ParticleWrapBehaviour> {
public:
    static constexpr const char* TypeName = "ParticleWrapBehaviour";

    eng::Ref<eng::ParticleSystem> ps;
    eng::Ref<eng::BoxCollider2D> collider;
    std::vector<eng::Particle> outside;

    void awake() override;
    void on_destroy() override;

    // The particles that left, fetched, mirrored and written back.
    void wrap(eng::ParticleSystem& system);

private:
    uint64_t token_ = 0;
};

}  // namespace vexlo
