#pragma once
// A plain map object with a kind id and an authored instance id (the level's
// transforming collectables); it has no behaviour of its own.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class SimpleGameObject : public eng::ComponentOf<SimpleGameObject> {
public:
    static constexpr const char* TypeName = "SimpleGameObject";
    static void describe(eng::Fields<SimpleGameObject>& f) {
        f.add("unique_id", &SimpleGameObject::unique_id).add("MyInstanceId", &SimpleGameObject::MyInstanceId);
    }

    int unique_id = 0;
    int64_t MyInstanceId = 0;
};

}  // namespace vexlo
