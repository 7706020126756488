/*
 * Asks the player for a review and remembers the answer. Open() swaps the main menu for the prompt
 * and stores whether the choice should quit; the three button handlers then record the choice and
 * end in quitOrCloseAfterReview() or, for the reminder, in HideReviewSelectPlay(). The
 * "ReviewDone" value in the save decides whether the question may be asked again.
 */
#include "menus/TitleReviewPrompt.h"

#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/SaveSystem.h"
#include "menus/TitleScreenLogic.h"
#include "services/AnalitycsManager.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

namespace {

void set_active(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->set_active(on);
}

}  // namespace

TitleReviewPrompt::TitleReviewPrompt(TitleScreenLogic& title) : title_(title) {}

bool TitleReviewPrompt::Settled() { return SaveSystem::HasKey("ReviewDone") && SaveSystem::GetInt("ReviewDone", 0) != 0; }

void TitleReviewPrompt::ShowReminder() {
    // Once settled, the lookup is skipped: review_butt_go_ stays empty and later set_active calls
    // on it do nothing.
    if (Settled()) return;
    review_butt_go_ = title_.find("ReminderReviewgoogle");
    set_active(review_butt_go_, LevelSettings::one_play_completed);
}

void TitleReviewPrompt::Open(bool quit) {
    review_go_ = title_.find("Review");
    if (eng::GameObject* main = title_.main_menu()) main->set_active(false);
    set_active(review_go_, true);
    if (eng::GameObject* r = review_go_.get()) GameObjectExtensions::Select(*r, "ReviewYes");
    quit_after_review = quit;
}

// Serves both the reminder and "ReviewYes". Open() hides the main menu, so a menu that is still
// active means the reminder was clicked.
void TitleReviewPrompt::OnReviewPressed() {
    eng::GameObject* main = title_.main_menu();
    const bool from_menu = main && main->active_self();
    // Written before the store opens, so the question is settled whatever the store answers.
    SaveSystem::SetInt("ReviewDone", 1);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
    AnalitycsManager::SingleParameterEventStatic("reviewChoice", "choice_id", from_menu ? 3 : 2, true);
    // The store's answer may come after the title is gone.
    eng::Ref<TitleScreenLogic> title(&title_);
    ServiceWrapper::OpenReview([title, from_menu] {
        TitleScreenLogic* t = title.get();
        if (!t) return;
        if (from_menu) t->review_prompt().HideReviewSelectPlay();
        else t->review_prompt().quitOrCloseAfterReview();
    });
}

void TitleReviewPrompt::OnReviewDone() {
    AnalitycsManager::SingleParameterEventStatic("reviewChoice", "choice_id", 1, true);
    SaveSystem::SetInt("ReviewDone", 1);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
    quitOrCloseAfterReview();
}

// Leaves "ReviewDone" alone, so the question can come back later.
void TitleReviewPrompt::OnReviewLater() {
    AnalitycsManager::SingleParameterEventStatic("reviewChoice", "choice_id", 0, true);
    quitOrCloseAfterReview();
}

void TitleReviewPrompt::quitOrCloseAfterReview() {
    // When quitting, the menu is deliberately not brought back.
    if (quit_after_review) {
        eng::Application::quit();
        return;
    }
    set_active(review_go_, false);
    set_active(review_butt_go_, false);
    if (eng::GameObject* main = title_.main_menu()) main->set_active(true);
    title_.select_in_main("Play Button");
}

// The menu is already up on this path. The selection moves to Play first so that it does not rest
// on a button about to be hidden.
void TitleReviewPrompt::HideReviewSelectPlay() {
    title_.select_in_main("Play Button");
    set_active(review_butt_go_, false);
}

}  // namespace vexlo
