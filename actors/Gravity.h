#pragma once
// A trigger area that pulls the enemies inside it toward its centre.
#include "engine/core/Registry.h"

namespace vexlo {

class Gravity : public eng::ComponentOf<Gravity> {
public:
    static constexpr const char* TypeName = "Gravity";
    static void describe(eng::Fields<Gravity>& f) { f.add("strenght", &Gravity::strenght); }

    float strenght = 10.0f;  // force units

    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_exit(eng::Collider2D& other) override;
};

}  // namespace vexlo
