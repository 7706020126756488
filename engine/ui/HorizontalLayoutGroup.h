#pragma once
// Lays its children out in a row (see LinearLayoutGroup).
#include "engine/ui/LinearLayoutGroup.h"

namespace eng::ui {

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, LinearLayoutGroup> {
public:
    static constexpr const char* TypeName = "HorizontalLayoutGroup";
    static void describe(Fields<HorizontalLayoutGroup>& f) { describe_linear(f); }
    HorizontalLayoutGroup() : ComponentOf<HorizontalLayoutGroup, LinearLayoutGroup>(false) {}
};

}  // namespace eng::ui
