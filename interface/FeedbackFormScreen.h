#pragma once
// The feedback form beside the pause menu ("xFeedbackForm" under the HUD): a text,
// an optional contact address and a send button. A sent message shouts its thanks
// for two seconds, empties the text (the address stays) and goes back to the pause
// menu; a refusal or failure shows its reason under the form with the buzzer and
// changes nothing else. The run stays paused while the form is open.
#include <functional>
#include <string>

#include "interface/kit/UIScreen.h"

namespace eng::ui {
class InputField;
class Text;
}  // namespace eng::ui

namespace vexlo {

class FeedbackFormScreen : public eng::ComponentOf<FeedbackFormScreen, UIScreen> {
public:
    static constexpr const char* TypeName = "FeedbackFormScreen";
    static void describe(eng::Fields<FeedbackFormScreen>& f);

    FeedbackFormScreen() = default;
    FeedbackFormScreen(const FeedbackFormScreen& o);

    // Found each time the form is shown.
    eng::Ref<eng::ui::Text> errorText;
    eng::Ref<eng::ui::InputField> feedbackBody, feedbackEmail;

    // Sends a message or throws with the reason; by default the feedback mailer, in
    // the debug mode's limits (tests replace it).
    static std::function<void(const std::string& body, const std::string& contact)> Send;

    void Activate() override;
    void OnSend();
    void Clear();

    void start() override;

private:
    bool wired_ = false;
};

}  // namespace vexlo
