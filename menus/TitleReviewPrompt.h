#pragma once
// The title's review prompt ("Review"): once a level has been played it opens on a
// title reached after a completed challenge and on quitting, and the main menu's
// reminder "ReminderReviewgoogle" opens the store page at any time, until the player
// has reviewed or says so ("ReviewDone" in the save file). Each choice is counted
// ("reviewChoice": 0 later, 1 done, 2 yes from the prompt, 3 from the menu).
#include "engine/core/Component.h"

namespace vexlo {

class TitleScreenLogic;

class TitleReviewPrompt {
public:
    explicit TitleReviewPrompt(TitleScreenLogic& title);

    // Whether the review question is settled for good.
    static bool Settled();

    // Shows the main menu's reminder once a level has been played (unsettled only).
    void ShowReminder();
    // Opens the prompt in place of the main menu; with quit, its choice quits.
    void Open(bool quit);
    void OnReviewPressed();
    void OnReviewDone();
    void OnReviewLater();

    bool quit_after_review = false;

private:
    void quitOrCloseAfterReview();
    void HideReviewSelectPlay();

    TitleScreenLogic& title_;
    eng::Ref<eng::GameObject> review_go_, review_butt_go_;
};

}  // namespace vexlo
