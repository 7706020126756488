/*
 * Collects a message and a contact and hands both to Send, treating an exception as the sign of
 * failure. The buttons are wired once in start, while the text fields are found anew at each
 * activation, before OnSend reads them. A failure keeps the screen open with its text; a success
 * shows a notification, empties the message and goes back.
 */
#include "interface/FeedbackFormScreen.h"

#include <exception>

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NotificationManager.h"
#include "interface/kit/ButtonClicks.h"
#include "presentation/SoundManager.h"
#include "services/ErrorManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(FeedbackFormScreen);

void FeedbackFormScreen::describe(eng::Fields<FeedbackFormScreen>& f) {
    f.add("previousScreen", &UIScreen::previousScreen).add("useStack", &UIScreen::useStack);
}

FeedbackFormScreen::FeedbackFormScreen(const FeedbackFormScreen& o) : eng::ComponentOf<FeedbackFormScreen, UIScreen>(o) {}

std::function<void(const std::string&, const std::string&)> FeedbackFormScreen::Send = [](const std::string& body,
                                                                                            const std::string& contact) {
    // DebugMode is read when a message is sent, not when this default is set up.
    ErrorManager::feedback_send(body, contact, GameLogic::process.DebugMode);
};

namespace {
template <class T>
T* part(eng::GameObject& root, const char* name) {
    eng::GameObject* g = ExtensionMethods::FindChildByNameRecursive(&root, name);
    T* c = g ? g->get_component<T>() : nullptr;
    // One warning covers both a missing child and a child without the wanted component.
    if (!c) eng::log_warning(std::string("FeedbackForm: no \"") + name + "\"");
    return c;
}
}  // namespace

void FeedbackFormScreen::start() {
    // Wiring the buttons again would make one press send twice.
    if (wired_) return;
    wired_ = true;
    ButtonClicks::Call(part<eng::ui::Button>(game_object(), "xSend"), *this, &FeedbackFormScreen::OnSend);
    ButtonClicks::Call(part<eng::ui::Button>(game_object(), "xBack"), *this, &FeedbackFormScreen::OnBackEscPressed);
}

void FeedbackFormScreen::Activate() {
    UIScreen::Activate();
    errorText = part<eng::ui::Text>(game_object(), "xSendErrorText");
    // Clears the error of an earlier attempt, which would otherwise still be there when the screen
    // opens again.
    if (eng::ui::Text* t = errorText.get()) t->set_text("");
    feedbackBody = part<eng::ui::InputField>(game_object(), "xFeedbackBody");
    feedbackEmail = part<eng::ui::InputField>(game_object(), "xFeedbackEmail");
    if (eng::ui::EventSystem* es = eng::ui::EventSystem::current())
        if (eng::ui::InputField* body = feedbackBody.get()) es->set_selected(&body->game_object());
}

void FeedbackFormScreen::OnSend() {
    // A missing field counts as empty text, and Send is called all the same.
    const std::string body = feedbackBody ? feedbackBody->text() : std::string();
    const std::string contact = feedbackEmail ? feedbackEmail->text() : std::string();
    try {
        // An unset Send is turned into an exception so that it takes the same path as a failed
        // send and its message reaches the player.
        if (!Send) throw std::runtime_error("Feedback is not configured");
        Send(body, contact);
    } catch (const std::exception& e) {
        if (eng::ui::Text* t = errorText.get()) t->set_text(e.what());
        SoundManager::PlayBuzzer();
        // Leaves before Clear, so the player can try again without retyping.
        return;
    }
    NotificationManager::ShowNotification(NotificationManager::Notification::Type::Shout,
                                          LocalizationHelper::GetLocalization("feedback_sent", "Feedback sent! Thank you!"),
                                          2.0f);
    Clear();
    OnBackEscPressed();
}

void FeedbackFormScreen::Clear() {
    // Only the message is emptied; the contact field keeps its text for the next one.
    if (eng::ui::InputField* b = feedbackBody.get()) b->set_text("");
}

}  // namespace vexlo
