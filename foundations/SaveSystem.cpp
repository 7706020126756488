#include "foundations/SaveSystem.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "interface/NotificationManager.h"
#include "services/ServiceWrapper.h"

namespace fs = std::filesystem;

namespace vexlo {

std::unique_ptr<eng::PrefsStore> SaveSystem::store_;

namespace {
constexpr float kDelayedSeconds = 1.0f;
constexpr float kDelayedInGameSeconds = 10.0f;
constexpr float kDefaultFixedStep = 0.02f;

// Fixed steps of the engine in the given game seconds.
int fixed_steps_in(float seconds) {
    auto* e = eng::Engine::current();
    float step = e ? e->fixed_delta_time() : kDefaultFixedStep;
    if (!(step > 0.0f)) step = kDefaultFixedStep;
    return static_cast<int>(std::nearbyint(seconds / step));
}

float real_time_now() {
    auto* e = eng::Engine::current();
    return e ? static_cast<float>(e->unscaled_time()) : 0.0f;
}

// First name of the form <folder>_backup, <folder>_backup_2, ... that is not taken.
std::string free_backup_path(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string candidate = folder + "_backup";
    for (int n = 2; fs::exists(candidate); ++n) candidate = folder + "_backup_" + std::to_string(n);
    return candidate;
}
}  // namespace

eng::PrefsStore& SaveSystem::store() {
    if (!store_) store_ = std::make_unique<eng::PrefsStore>();
    return *store_;
}

std::string SaveSystem::folder() {
    if (!FBPPFilePath.empty()) return FBPPFilePath;
    if (eng::Engine::current()) return eng::Application::persistent_data_path();
    return {};
}

std::string SaveSystem::filename() { return (fs::path(folder()) / FBPPFileName).string(); }

bool SaveSystem::open_store(std::string& error) {
    eng::PrefsConfig config;
    config.file_name = FBPPFileName;
    config.folder = folder();
    config.auto_save = false;
    config.scramble = ScrambleEnabled;
    if (ScrambleEnabled) config.secret = ScrambleSecret;
    config.on_load_error = [&error](const std::string& e) { error = e; };
    store_ = std::make_unique<eng::PrefsStore>();
    return store_->open(config) && store_->is_open();
}

bool SaveSystem::Init() {
    Initialized = false;
    std::error_code ec;
    const std::string dir = folder();
    if (dir.empty()) {
        eng::log_error("SaveSystem: no data folder for the save file");
        return false;
    }
    if (!fs::exists(dir, ec)) fs::create_directories(dir, ec);
    if (ec) {
        eng::log_error("SaveSystem: cannot create the data folder " + dir + ": " + ec.message());
        return false;
    }

    std::string error;
    if (open_store(error)) {
        Initialized = true;
        return true;
    }
    if (error.empty()) error = "the store could not be opened";
    const std::string file = filename();
    if (!fs::exists(file, ec)) {
        eng::log_error("SaveSystem: " + error);
        return false;
    }

    // Keep the unreadable file under a name that overwrites nothing, and only then
    // clear the way for a fresh one.
    const std::string backup = free_backup_path(dir);
    if (!fs::copy_file(file, backup, fs::copy_options::none, ec) || ec) {
        eng::log_error("SaveSystem: the save file cannot be read (" + error + ") and its backup to " + backup +
                       " failed: " + ec.message() + "; saving is off");
        NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error,
                                              "Error when reading save file: " + error);
        store_ = std::make_unique<eng::PrefsStore>();
        return false;
    }
    LastBackupPath = backup;
    const std::string message = "Error when reading save file: a backup save was created at " + backup;
    eng::log_error(message + " (" + error + ")");
    NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error, message);

    fs::remove(file, ec);
    std::string again;
    if (ec || !open_store(again)) {
        eng::log_error("SaveSystem: cannot start a fresh save file at " + file + "; saving is off");
        store_ = std::make_unique<eng::PrefsStore>();
        return false;
    }
    Initialized = true;
    return true;
}

void SaveSystem::Reset() {
    store_.reset();
    Initialized = false;
    _saveRequestedCounter = -1;
    SaveToCloudRequested = false;
    unscaledTimeLastRecorded_f = 0.0f;
    playtime = 0.0;
    SaveCount = 0;
    LastBackupPath.clear();
}

void SaveSystem::Save(UrgencyMode mode, bool saveToCloud) {
    if (saveToCloud) SaveToCloudRequested = true;
    int d = 0;
    switch (mode) {
        case UrgencyMode::Immediate:
            _saveRequestedCounter = -1;
            DoSaveNow();
            return;
        case UrgencyMode::NextUpdate:
            _saveRequestedCounter = 0;
            return;
        case UrgencyMode::Delayed:
            d = fixed_steps_in(kDelayedSeconds);
            break;
        case UrgencyMode::DelayedInGame:
            d = fixed_steps_in(kDelayedInGameSeconds);
            break;
    }
    if (_saveRequestedCounter < 0 || d < _saveRequestedCounter) _saveRequestedCounter = d;
}

void SaveSystem::Update() {
    if (_saveRequestedCounter < 0) return;
    const int c = _saveRequestedCounter--;
    if (c == 0 || c == 1) {
        _saveRequestedCounter = -1;
        DoSaveNow();
    }
}

void SaveSystem::DoSaveNow() {
    if (!Initialized) {
        // Writing now would put an empty store over the player's file.
        eng::log_error("SaveSystem: save refused, the save file is not open");
        return;
    }
    const float now = real_time_now();
    playtime += static_cast<double>(now - unscaledTimeLastRecorded_f);
    unscaledTimeLastRecorded_f = now;
    SetFloat("totalTime", static_cast<float>(playtime));
    try {
        store().save();
    } catch (const std::exception& e) {
        NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error,
                                              std::string("Save error:") + e.what());
        return;
    }
    ++SaveCount;
    try {
        ServiceWrapper::OnDataSaved();
    } catch (const std::exception& e) {
        NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error,
                                              std::string("Cloud save error:") + e.what());
    }
}

void SaveSystem::SetString(const std::string& key, const std::string& value) { store().set_string(key, value); }
void SaveSystem::SetInt(const std::string& key, int value) { store().set_int(key, value); }
void SaveSystem::SetFloat(const std::string& key, float value) { store().set_float(key, value); }
void SaveSystem::SetBoolean(const std::string& key, bool value) { store().set_int(key, value ? 1 : 0); }
std::string SaveSystem::GetString(const std::string& key, const std::string& def) {
    return store().get_string(key, def);
}
int SaveSystem::GetInt(const std::string& key, int defaultvalue) { return store().get_int(key, defaultvalue); }
float SaveSystem::GetFloat(const std::string& key, float def) { return store().get_float(key, def); }
bool SaveSystem::GetBoolean(const std::string& key, bool defaultValue) {
    if (!store().has(key)) return defaultValue;
    return store().get_int(key, 0) > 0;
}
bool SaveSystem::HasKey(const std::string& key) { return store().has(key); }
void SaveSystem::DeleteKey(const std::string& key) { store().remove(key); }

}  // namespace vexlo
