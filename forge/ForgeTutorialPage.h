#pragma once
// A page of the forge tutorial: its hint objects are shown exactly while it is.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace vexlo {

class ForgeTutorialPage : public eng::ComponentOf<ForgeTutorialPage> {
public:
    static constexpr const char* TypeName = "ForgeTutorialPage";
    static void describe(eng::Fields<ForgeTutorialPage>& f);

    std::vector<eng::Ref<eng::GameObject>> hints;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace vexlo
