#pragma once
// An overlay screen of a run: shown over the game on the screen stack, sliding in
// and out through the UIAnimator on its own object.
#include "engine/core/Registry.h"

namespace vexlo {

class UIAnimator;

class UIScreen : public eng::ComponentOf<UIScreen> {
public:
    static constexpr const char* TypeName = "UIScreen";
    static void describe(eng::Fields<UIScreen>& f);

    // Shown by the back action when the stack offers none.
    eng::Ref<UIScreen> previousScreen;
    bool useStack = true;

    virtual bool isPauseScreen() const { return false; }

    void on_enable() override { Activate(); }

    virtual void Activate() {}
    virtual void OnBackEscPressed();
    // Throws std::runtime_error when the screen is stacked below the top.
    virtual void Show(float delay);
    virtual void onCompletelyOpen() {}
    virtual void Hide();
    virtual void OnCompletelyClosed();

    UIAnimator* animator() const;
};

}  // namespace vexlo
