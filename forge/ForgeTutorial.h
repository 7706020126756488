#pragma once
// The forge's paged help overlay, opened by the help buttons of the weapon list and of
// the editors. Accept, a stick or key pushed sideways, or a touch turns the pages;
// cancel, pause or turning past the last page closes it, and the screen that opened
// it gets its controls and focus back.
//
// The overlay is shared, and the focus record it restores holds one screen at a time:
// it keeps one opener, the last, and gives that one its controls back once.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace vexlo {

class PlayerActions;

class ForgeTutorial : public eng::ComponentOf<ForgeTutorial> {
public:
    static constexpr const char* TypeName = "ForgeTutorial";
    static void describe(eng::Fields<ForgeTutorial>& f);

    ForgeTutorial();
    ForgeTutorial(const ForgeTutorial& o);
    ~ForgeTutorial() override;

    std::vector<eng::Ref<eng::GameObject>> tutorialObjects;
    int current_page = 0;
    int frameToWaitWithoutInput = 3;
    bool inputLocked = false;

    // Opens the overlay over a screen (a component that is also a ForgeTutorialOpener):
    // records the screen's focus, makes its controls not selectable, and replaces any
    // earlier opener.
    void Open(eng::Component& opener);
    eng::Component* opener() const { return opener_.get(); }

    void OnNextPressed();
    void OnPreviousPressed();
    void OnAcceptPressed() { OnNextPressed(); }
    void OnBackPressed() { close(); }
    void OnClose() { close(); }
    // A movement report (the stick, the arrow keys).
    void OnMovement(float x, float y);
    void close();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void fixed_update() override;
    void update() override;

private:
    void show_page(int index, bool on);
    void drop_actions();

    std::unique_ptr<PlayerActions> actions_, retired_;
    eng::Ref<eng::Component> opener_;
};

}  // namespace vexlo
