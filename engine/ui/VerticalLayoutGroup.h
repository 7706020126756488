#pragma once
// Lays its children out in a column (see LinearLayoutGroup).
#include "engine/ui/LinearLayoutGroup.h"

namespace eng::ui {

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, LinearLayoutGroup> {
public:
    static constexpr const char* TypeName = "VerticalLayoutGroup";
    static void describe(Fields<VerticalLayoutGroup>& f) { describe_linear(f); }
    VerticalLayoutGroup() : ComponentOf<VerticalLayoutGroup, LinearLayoutGroup>(true) {}
};

}  // namespace eng::ui
