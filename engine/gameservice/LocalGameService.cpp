/*
 * Answers sign-in requests, stores achievement progress and hands out a saved-game client, with
 * each sign-in's outcome taken from settings. Both sign-in calls go through answer(), which
 * throws, stays silent or passes the result to post(); the saved-game client is given the same
 * post(), so its answers share that timing. signed_in_ changes when a posted answer runs, and
 * report_progress() refuses to work until it is true, so a sign-in must have been answered first.
 */
#include "engine/gameservice/LocalGameService.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

// The match is exact and case-sensitive: "Fail" is not "fail", so it is logged and the fallback
// stands.
GameServiceSettings::Answer GameServiceSettings::answer_from(const std::string& text, Answer fallback,
                                                             const std::string& where) {
    if (text == "succeed") return Answer::Succeed;
    if (text == "fail") return Answer::Fail;
    if (text == "throw") return Answer::Throw;
    if (text == "silent") return Answer::Silent;
    log_warning(where + ": \"" + text + "\" is not succeed, fail, throw or silent");
    return fallback;
}

GameServiceSettings GameServiceSettings::load(const std::string& path) {
    GameServiceSettings s;
    std::error_code ec;
    if (!fs::exists(path, ec)) return s;
    std::ifstream in(path);
    // With exceptions turned off, broken text gives a discarded value, which is not an object, so
    // the one test below covers both bad syntax and a valid file of another shape.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        log_warning(path + ": not a JSON object; the game service answers as by default");
        return s;
    }
    // Each key stands alone: an absent one keeps its default silently, and a wrong one is logged
    // and keeps it too, without spoiling the others.
    auto text = [&](const char* key, Answer& a) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string()) a = answer_from(*it, a, path + ": " + key);
        else log_warning(path + ": " + key + ": expected a text");
    };
    text("automatic_sign_in", s.automatic);
    text("manual_sign_in", s.manual);
    if (auto it = j.find("saved_games"); it != j.end()) {
        if (it->is_boolean()) s.saved_games = *it;
        else log_warning(path + ": saved_games: expected true or false");
    }
    return s;
}

// The folder is copied, not moved, because the second argument reads it too and the order of
// evaluating arguments is unspecified.
LocalGameService::LocalGameService(std::string folder)
    : LocalGameService(folder, GameServiceSettings::load((fs::path(folder) / "settings.json").string())) {}

LocalGameService::LocalGameService(std::string folder, GameServiceSettings s) : settings(s), folder_(std::move(folder)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) log_error("game service: cannot create " + folder_ + ": " + ec.message());
}

// Answers still queued in the engine captured this; post() checks the flag before running them, so
// they are dropped once the service is gone.
LocalGameService::~LocalGameService() { *alive_ = false; }

void LocalGameService::post(std::function<void()> fn) {
    Engine* engine = Engine::current();
    if (settings.answer_at_once || !engine) {
        fn();
        return;
    }
    // A weak reference lets a queued answer notice the end of the service without prolonging the
    // flag's life.
    std::weak_ptr<bool> alive = alive_;
    engine->invoke_after(
        settings.answer_delay_seconds,
        [alive, fn = std::move(fn)] {
            if (auto a = alive.lock(); a && *a) fn();
        },
        true);
}

void LocalGameService::answer(GameServiceSettings::Answer a, const std::function<void(bool)>& done, const char* what) {
    using A = GameServiceSettings::Answer;
    // Thrown before anything is posted, so the caller gets it from the sign-in call itself, even
    // when answers are delayed.
    if (a == A::Throw) throw std::runtime_error(std::string("The game service refused the ") + what);
    if (a == A::Silent) return;
    post([this, a, done] {
        // Set before the callback, so done can report progress straight away. A later failure
        // clears it again: automatic succeeds, manual fails, and signed_in() is false.
        signed_in_ = a == A::Succeed;
        done(signed_in_);
    });
}

void LocalGameService::authenticate(std::function<void(bool, const std::string&)> done) {
    answer(settings.automatic,
           [done](bool ok) { done(ok, ok ? "Success" : "Canceled"); }, "automatic sign-in");
}

void LocalGameService::manual_authenticate(std::function<void(ServiceStatus)> done) {
    answer(settings.manual, [done](bool ok) { done(ok ? ServiceStatus::Success : ServiceStatus::NotAuthorized); },
           "manual sign-in");
}

LocalSavedGames* LocalGameService::saved_games() {
    if (!settings.saved_games) return nullptr;
    // Made on first request and then kept, so callers get the same pointer, owned by the service.
    // Its work runs through post(), whose alive check therefore covers the client as well.
    if (!saved_games_) {
        saved_games_ = std::make_unique<LocalSavedGames>((fs::path(folder_) / "saves").string(),
                                                         [this](std::function<void()> fn) { post(std::move(fn)); });
    }
    return saved_games_.get();
}

void LocalGameService::report_progress(const std::string& id, double progress) {
    if (!signed_in_) throw std::runtime_error("not signed in to the game service");
    std::map<std::string, double> all = achievements();
    // A new id starts at 0. With 50 stored, a report of 30 leaves 50 and a report of 80 makes it
    // 80; the file is rewritten in both cases.
    double& p = all[id];
    if (progress > p) p = progress;
    nlohmann::json j = all;
    const fs::path file = fs::path(folder_) / "achievements.json";
    // The text is written under a temporary name, and the stream closes at the end of the block
    // before the rename, so achievements.json is not truncated while new text is being written.
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, file);
}

std::map<std::string, double> LocalGameService::achievements() const {
    std::ifstream in(fs::path(folder_) / "achievements.json");
    if (!in) return {};
    // Unparsable text gives an empty map, like a missing file, and entries that are not numbers
    // are passed over.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, double> out;
    if (!j.is_object()) return out;
    for (auto& [k, v] : j.items())
        if (v.is_number()) out[k] = v.get<double>();
    return out;
}

}  // namespace eng
