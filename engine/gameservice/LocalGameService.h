#pragma once
// A stand-in for the phone's game service, kept in a folder on this machine (never the
// player's data folder): sign-in, achievements and saved games. How sign-in answers
// comes from the folder's "settings.json" or from a test. Answers come later, on the
// main thread (the engine's next frame), or at once in the test mode.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/gameservice/LocalSavedGames.h"

namespace eng {

struct GameServiceSettings {
    // How a sign-in answers: success, failure, an exception when asked, or never.
    enum class Answer { Succeed, Fail, Throw, Silent };
    Answer automatic = Answer::Succeed;
    Answer manual = Answer::Succeed;
    bool saved_games = true;      // false: the service offers no saved-game client
    bool answer_at_once = false;  // test mode: callbacks run inside the call
    float answer_delay_seconds = 0.0f;  // real seconds before each answer (a slow service)

    // Reads "settings.json" of a service folder; a missing file gives the defaults,
    // a broken one is logged and gives them too.
    static GameServiceSettings load(const std::string& path);
    static Answer answer_from(const std::string& text, Answer fallback, const std::string& where);
};

class LocalGameService {
public:
    explicit LocalGameService(std::string folder);
    LocalGameService(std::string folder, GameServiceSettings settings);
    ~LocalGameService();
    LocalGameService(const LocalGameService&) = delete;
    LocalGameService& operator=(const LocalGameService&) = delete;

    // The automatic sign-in: answers (success, status text). Throws when set to.
    void authenticate(std::function<void(bool success, const std::string& status)> done);
    // The interactive sign-in: answers a status code. Throws when set to.
    void manual_authenticate(std::function<void(ServiceStatus status)> done);
    bool signed_in() const { return signed_in_; }

    // None when the service offers no saved-game client.
    LocalSavedGames* saved_games();

    // Records an achievement's progress (0 to 100); the highest report stays.
    void report_progress(const std::string& achievement_id, double progress);
    std::map<std::string, double> achievements() const;

    const std::string& folder() const { return folder_; }
    GameServiceSettings settings;

private:
    void post(std::function<void()> fn);
    void answer(GameServiceSettings::Answer a, const std::function<void(bool)>& done, const char* what);

    std::string folder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<LocalSavedGames> saved_games_;
    bool signed_in_ = false;
};

}  // namespace eng
