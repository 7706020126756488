#pragma once
// The feedback mail: checks the player's text, allows one message per 120 minutes (5 in
// debug mode), builds a subject and a body with the game's version and the device and
// sends them by SMTP. Every refusal or failure is a std::runtime_error whose message the
// form shows. The mail settings come from a file outside the player's data folder; the
// password is never logged.
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/net/Smtp.h"

namespace vexlo {

class ErrorManager {
public:
    struct MailSettings {
        eng::SmtpSettings smtp;
        std::string destinationAddressPublicTriage;
        // The names of two large free mail providers, replaced first by the scramble.
        std::array<std::string, 2> provider_patterns = {"gmail", "hotmail"};
    };
    static constexpr const char* LastSentKey = "lastFeedbackSentTicks";

    // Reads the mail settings; problems are logged and leave the feedback unconfigured.
    static MailSettings LoadSettings(const std::string& path);
    // $VEXLO_MAIL_SETTINGS, else mail.json in the user's configuration folder for vexlo.
    static std::string DefaultSettingsPath();
    // The settings in use: read once from the default path, or those given to SetSettings.
    static const MailSettings& Settings();
    static void SetSettings(const MailSettings& s);
    static void ResetSettings();
    // The wall clock (tests replace it).
    static inline std::function<std::chrono::system_clock::time_point()> Now = [] {
        return std::chrono::system_clock::now();
    };

    static void feedback_send(const std::string& text, const std::string& contact, bool debug_mode);
    static void email_send(const std::string& destination_email, const std::string& subject, const std::string& body);
    static std::string email_scramble(const std::string& contact);

    // The parts of a message, for feedback_send and the tests.
    static std::string Subject(const std::string& text);
    static std::string Body(const std::string& text, const std::string& contact);
    // The whole mail as sent: headers (the subject encoded when not ASCII) and the body
    // with CRLF line ends.
    static std::string Message(const std::string& from, const std::string& to, const std::string& subject,
                               const std::string& body);
    // A stamp as stored under LastSentKey, and back; none when it does not parse.
    static std::string FormatStamp(std::chrono::system_clock::time_point t);
    static std::optional<std::chrono::system_clock::time_point> ParseStamp(const std::string& text);
};

}  // namespace vexlo
