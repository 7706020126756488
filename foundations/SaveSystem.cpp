/*
 * Keeps one static preferences store and decides when it may be written. Init must open the store
 * before a save is accepted; it also hooks into the running engine, so finished writes are polled
 * each frame and quitting flushes what is pending. Save either writes at once or sets a countdown
 * that Update runs down to DoSaveNow, which passes the values to the store's asynchronous writer.
 * Outcomes return through PollSaves, which shows errors or runs DataSaved.
 */
#include "foundations/SaveSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundations/NotificationManager.h"

namespace fs = std::filesystem;

namespace vexlo {

std::unique_ptr<eng::PrefsStore> SaveSystem::store_;

namespace {
constexpr float kDelayedSeconds = 1.0f;
constexpr float kDelayedInGameSeconds = 10.0f;
constexpr float kDefaultFixedStep = 0.02f;

// Fixed steps of the engine in the given game seconds.
int fixed_steps_in(float seconds) {
    // With the default step of 0.02, the one-second delay becomes 50 steps and the ten-second
    // delay 500.
    auto* e = eng::Engine::current();
    float step = e ? e->fixed_delta_time() : kDefaultFixedStep;
    // Written as a negated comparison so that NaN, as well as zero and negative steps, falls back
    // to the default before the division.
    if (!(step > 0.0f)) step = kDefaultFixedStep;
    return static_cast<int>(std::nearbyint(seconds / step));
}

// Unscaled time, so play time does not follow changes of the game's time scale. Without an engine
// the clock stands at 0.
float real_time_now() {
    auto* e = eng::Engine::current();
    return e ? static_cast<float>(e->unscaled_time()) : 0.0f;
}

// The backup of the save file sits beside the data folder: <folder>_backup, _backup_2 ...
std::string backup_base(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "_backup";
}

// The backups made so far, newest first (by time written, then by number).
std::vector<std::string> backups_newest_first(const std::string& base) {
    struct Found {
        fs::file_time_type time;
        int number;
        std::string path;
    };
    std::vector<Found> found;
    const fs::path b(base);
    const std::string name = b.filename().string();
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries and no
    // exception, so the result is simply an empty list.
    for (const auto& e : fs::directory_iterator(b.parent_path(), ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(name, 0) != 0) continue;
        // The bare name without a suffix counts as number 1; the numbered ones carry their own.
        int number = 1;
        if (n.size() > name.size()) {
            const std::string tail = n.substr(name.size());
            // Accepts only an underscore followed by digits: a tail of "_2" gives 2, while "_old"
            // or a lone "_" is another file that happens to share the prefix.
            if (tail.size() < 2 || tail[0] != '_' || tail.find_first_not_of("0123456789", 1) != std::string::npos) continue;
            number = std::atoi(tail.c_str() + 1);
        }
        std::error_code tec;
        if (!e.is_regular_file(tec)) continue;
        found.push_back({fs::last_write_time(e.path(), tec), number, e.path().string()});
    }
    // Copies with equal write times are ordered by number, so _backup_3 comes before _backup_2.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& c) {
        return a.time != c.time ? a.time > c.time : a.number > c.number;
    });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.path));
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : ", ") + i;
    return out;
}

void show_error(const std::string& message) {
    NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error, message);
}

// Hands finished writes back to the game in each frame.
class SaveResults : public eng::EngineSystem {
public:
    void update(float, float) override { SaveSystem::PollSaves(); }
};
SaveResults save_results;
eng::Engine* attached_engine = nullptr;
eng::Event<>::Token quitting_token = 0;

void detach_from_engine() {
    // The remembered pointer is used only while it is still the current engine. Otherwise the
    // registration is just forgotten, since that engine may no longer exist.
    if (attached_engine && eng::Engine::current() == attached_engine) {
        attached_engine->remove_system(&save_results);
        attached_engine->quitting.unsubscribe(quitting_token);
    }
    attached_engine = nullptr;
    quitting_token = 0;
}

void attach_to_engine() {
    // Detaching first keeps a repeated Init from registering the system and the quitting handler
    // twice on the same engine.
    detach_from_engine();
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    attached_engine = e;
    e->add_system(&save_results);
    // Quitting, however it comes, writes a save still counting down and waits for the
    // save in flight.
    quitting_token = e->quitting.subscribe([] {
        // A value of 0 or more means a save is pending. It is cleared before the write so that a
        // later Update does not save again.
        if (SaveSystem::_saveRequestedCounter >= 0) {
            SaveSystem::_saveRequestedCounter = -1;
            SaveSystem::DoSaveNow();
        }
        SaveSystem::WaitForSaves();
        detach_from_engine();
    });
}
}  // namespace

// Creates an unopened store on first use, so values can be read and set before Init. Init puts a
// new store in its place, so values set earlier do not carry over.
eng::PrefsStore& SaveSystem::store() {
    if (!store_) store_ = std::make_unique<eng::PrefsStore>();
    return *store_;
}

// An explicit FBPPFilePath wins over the engine's data folder. With neither, the result is empty
// and Init fails.
std::string SaveSystem::folder() {
    if (!FBPPFilePath.empty()) return FBPPFilePath;
    if (eng::Engine::current()) return eng::Application::persistent_data_path();
    return {};
}

std::string SaveSystem::filename() { return (fs::path(folder()) / FBPPFileName).string(); }

// A damaged file also takes what it lost from the backups beside the data folder,
// newest first, before it becomes the newest backup itself; the player is told what
// came back and what did not. A file of a newer version is read and never written.
bool SaveSystem::Init() {
    // Cleared first, so that each early failure below leaves saving refused, even if an earlier
    // Init had succeeded.
    Initialized = false;
    AlreadyRunning = false;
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

    eng::PrefsConfig config;
    config.file_name = FBPPFileName;
    config.folder = dir;
    config.auto_save = false;
    config.scramble = ScrambleEnabled;
    if (ScrambleEnabled) config.secret = ScrambleSecret;
    store_ = std::make_unique<eng::PrefsStore>();
    store_->before_rename = BeforeRename;
    const bool opened = store_->open(config);
    // Attaching happens before the outcome of open is looked at, so it also holds for a failed
    // session; there the quitting handler's DoSaveNow stops at the Initialized check.
    attach_to_engine();

    if (!opened) {
        if (store_->locked_out()) {
            // A second copy of the game: it writes nothing and ends.
            AlreadyRunning = true;
            eng::log_error("Vexlo is already running: " + store_->load_error() + "; this copy quits without saving");
            if (eng::Engine::current()) eng::Application::quit();
            return false;
        }
        eng::log_error("SaveSystem: " + store_->load_error() + "; this session will not be saved");
        show_error("Error when reading save file: " + store_->load_error());
        return false;
    }
    if (store_->newer_version()) {
        // Going back to an older build must lose nothing: the file is read, never written.
        const std::string message = "The save file comes from a newer version of Vexlo (format version " +
                                    std::to_string(store_->newer_version()) +
                                    "); it is kept as it is and this session will not be saved";
        eng::log_warning("SaveSystem: " + message + " (" + filename() + ")");
        show_error(message);
        // Counts as initialized so that the game runs with the values read; DoSaveNow checks
        // newer_version() separately and skips the write.
        Initialized = true;
        return true;
    }
    if (store_->damaged()) {
        // What the file lost comes from the backups, newest first, before this file is
        // itself kept as the newest one.
        std::vector<std::string> recovered;
        // The list is taken before the damaged file is copied, so that copy is not among the
        // sources. The loop ends as soon as nothing is still lost.
        for (const std::string& b : backups_newest_first(backup_base(dir))) {
            if (store_->still_lost().empty()) break;
            std::vector<std::string> keys = store_->recover_from(b);
            if (!keys.empty()) recovered.push_back(joined(keys) + " from " + b);
        }
        // Asked again after the loop, so the message names only the keys that no backup could
        // supply.
        const std::vector<std::string> lost = store_->still_lost();
        std::string outcome;
        if (!recovered.empty()) outcome += "; recovered " + joined(recovered);
        if (!lost.empty()) outcome += "; lost " + joined(lost);
        // Keep the file as it was before anything is written over it.
        std::string backup;
        try {
            backup = store_->backup_copy(backup_base(dir));
        } catch (const std::exception& e) {
            eng::log_error("SaveSystem: the save file was read only in part (" + store_->load_error() +
                           ") and its backup failed: " + e.what() + "; this session will not be saved");
            show_error("Error when reading save file: " + store_->load_error() +
                       "; no backup could be made, so nothing will be saved");
            // Initialized is still false here, so DoSaveNow refuses to write and the only copy of
            // the damaged file is not overwritten.
            return false;
        }
        LastBackupPath = backup;
        const std::string message = "Error when reading save file: a backup save was created at " + backup + outcome;
        eng::log_error(message + " (" + store_->load_error() + ")");
        show_error(message);
    }
    Initialized = true;
    return true;
}

void SaveSystem::Reset() {
    // The writer must finish before the store is destroyed. Results are not polled here, so
    // DataSaved does not run for a write that ends during this wait.
    if (store_) store_->wait();
    detach_from_engine();
    store_.reset();
    Initialized = false;
    AlreadyRunning = false;
    _saveRequestedCounter = -1;
    SaveToCloudRequested = false;
    unscaledTimeLastRecorded_f = 0.0f;
    playtime = 0.0;
    SaveCount = 0;
    LastBackupPath.clear();
    // DataSaved, the file name and path, and the scramble settings are left as they are for the
    // next Init.
    BeforeRename = nullptr;
}

void SaveSystem::Save(UrgencyMode mode, bool saveToCloud) {
    if (saveToCloud) SaveToCloudRequested = true;
    int d = 0;
    switch (mode) {
        case UrgencyMode::Immediate:
            // An immediate save also covers a pending one, so the countdown is cancelled.
            _saveRequestedCounter = -1;
            DoSaveNow();
            return;
        case UrgencyMode::NextUpdate:
            // Update treats 0 as due, so the write happens on its next call, whatever longer delay
            // was pending.
            _saveRequestedCounter = 0;
            return;
        case UrgencyMode::Delayed:
            d = fixed_steps_in(kDelayedSeconds);
            break;
        case UrgencyMode::DelayedInGame:
            d = fixed_steps_in(kDelayedInGameSeconds);
            break;
    }
    // The earliest request wins: with 500 steps pending, a delay of 50 shortens the wait, but with
    // 50 pending, a delay of 500 changes nothing. Repeated requests therefore cannot push a save
    // back.
    if (_saveRequestedCounter < 0 || d < _saveRequestedCounter) _saveRequestedCounter = d;
}

void SaveSystem::Update() {
    if (_saveRequestedCounter < 0) return;
    // Takes the value before the decrement. Starting from 50, the first call sees 50 and the
    // fiftieth sees 1 and saves.
    const int c = _saveRequestedCounter--;
    if (c == 0 || c == 1) {
        // Needed when c was 1: the decrement left 0, which would trigger a second save on the next
        // call.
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
    if (store().newer_version()) {
        eng::log_info("SaveSystem: not saved, the save file belongs to a newer version of the game");
        return;
    }
    const float now = real_time_now();
    // Adds only the time since the previous save: last recorded at 60 and now 75 adds 15 seconds.
    // The mark moves even if the write then fails, so the same span is not counted twice.
    playtime += static_cast<double>(now - unscaledTimeLastRecorded_f);
    unscaledTimeLastRecorded_f = now;
    // Must come before save_async, so that the new total is among the values written.
    SetFloat("totalTime", static_cast<float>(playtime));
    try {
        store().save_async();
    } catch (const std::exception& e) {
        show_error(std::string("Save error:") + e.what());
        return;
    }
    // Reached only when the writer accepted the save; a write that fails later is still counted.
    ++SaveCount;
}

void SaveSystem::PollSaves() {
    if (!store_) return;
    for (const eng::PrefsStore::SaveResult& r : store_->take_results()) {
        if (!r.error.empty()) {
            show_error("Save error:" + r.error);
            // A failed write does not run DataSaved, so no upload is started for it.
            continue;
        }
        // A std::exception from the hook is caught for each result, so the remaining results are
        // still delivered.
        try {
            if (DataSaved) DataSaved();
        } catch (const std::exception& e) {
            show_error(std::string("Cloud save error:") + e.what());
        }
    }
}

void SaveSystem::WaitForSaves() {
    if (!store_) return;
    store_->wait();
    // Delivers the result now, without waiting for the engine's next frame, which may not come
    // when quitting.
    PollSaves();
}

void SaveSystem::SetString(const std::string& key, const std::string& value) { store().set_string(key, value); }
void SaveSystem::SetInt(const std::string& key, int value) { store().set_int(key, value); }
void SaveSystem::SetFloat(const std::string& key, float value) { store().set_float(key, value); }
// Booleans are stored as the integers 1 and 0, so they share their keys with GetInt and SetInt.
void SaveSystem::SetBoolean(const std::string& key, bool value) { store().set_int(key, value ? 1 : 0); }
std::string SaveSystem::GetString(const std::string& key, const std::string& def) {
    return store().get_string(key, def);
}
int SaveSystem::GetInt(const std::string& key, int defaultvalue) { return store().get_int(key, defaultvalue); }
float SaveSystem::GetFloat(const std::string& key, float def) { return store().get_float(key, def); }
bool SaveSystem::GetBoolean(const std::string& key, bool defaultValue) {
    // The presence check lets a missing key return the default, while a stored 0 stays false even
    // when the default is true. On reading, any positive integer is true.
    if (!store().has(key)) return defaultValue;
    return store().get_int(key, 0) > 0;
}
bool SaveSystem::HasKey(const std::string& key) { return store().has(key); }
void SaveSystem::DeleteKey(const std::string& key) { store().remove(key); }

}  // namespace vexlo
