/*
 * Copies the files of the data folder to the game service's saved games and back. Running
 * transfers are counted in cloud_tasks_running, and after Load the count reaching zero fires
 * CloudLoaded. The service answers through callbacks that hold a shared pointer to this object and
 * return early once abandoned_ is set. Downloaded bytes go through WriteDataToDisk, which checks
 * the name, compares play time for the SaveSystem file and swaps the new file in whole.
 */
#include "services/CloudSaves.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/gameservice/LocalGameService.h"
#include "engine/prefs/PrefsReader.h"
#include "engine/prefs/PrefsWriter.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace fs = std::filesystem;

namespace {

// Formats whole seconds, with days only when there are some: 93784 gives 1.02:03:04 and 3600 gives
// 01:00:00. Negative and non-finite input counts as 0, which also keeps NaN and infinity out of
// the integer cast.
std::string time_span(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    const long long whole = static_cast<long long>(seconds);
    const long long d = whole / 86400, h = whole / 3600 % 24, m = whole / 60 % 60, s = whole % 60;
    char buf[64];
    if (d > 0) std::snprintf(buf, sizeof buf, "%lld.%02lld:%02lld:%02lld", d, h, m, s);
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    return buf;
}

std::string local_date_time() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

// The values of a save file's bytes; none when they do not read as a whole save.
std::optional<std::map<std::string, eng::PrefsValue>> read_save(const std::string& bytes) {
    // A save may be stored scrambled, recognised by the mark at its start; the rest is then XORed
    // with the secret to get the text back. Without a secret such a file counts as unreadable.
    const std::string mark = eng::PrefsWriter::kScrambleMark;
    std::string text = bytes;
    if (text.compare(0, mark.size(), mark) == 0) {
        if (SaveSystem::ScrambleSecret.empty()) return std::nullopt;
        text = eng::PrefsWriter::xor_bytes(text.substr(mark.size()), SaveSystem::ScrambleSecret);
    }
    std::istringstream in(text);
    eng::PrefsReader::Result r = eng::PrefsReader::read(in);
    // One reported problem rejects the whole file, so a damaged copy is not half accepted.
    if (!r.problems.empty()) return std::nullopt;
    return std::move(r.values);
}

std::optional<float> total_time(const std::map<std::string, eng::PrefsValue>& values) {
    auto it = values.find("totalTime");
    if (it == values.end()) return std::nullopt;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return std::nullopt;
}

// write may take only part of the data: if 4096 of 10000 bytes go out, the next round sends the
// remaining 5904. A call interrupted by a signal is repeated.
void write_all(int fd, const std::vector<uint8_t>& data, const std::string& path) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        done += static_cast<size_t>(n);
    }
}

}  // namespace

// Objects must be owned by a shared_ptr, because Upload, Load and others call shared_from_this,
// which throws without one.
std::shared_ptr<CloudSaves> CloudSaves::Create(std::shared_ptr<eng::LocalGameService> service,
                                               std::string data_folder) {
    return std::shared_ptr<CloudSaves>(new CloudSaves(std::move(service), std::move(data_folder)));
}

CloudSaves::CloudSaves(std::shared_ptr<eng::LocalGameService> service, std::string data_folder)
    : service_(std::move(service)), folder_(std::move(data_folder)) {}

// Accepts a name only if it stays a single entry of the data folder. Bytes are read as unsigned
// char because signed ones would make UTF-8 bytes negative and fail the < 0x20 test.
bool CloudSaves::IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Leaves out subfolders, so temporary files in .store are not uploaded. A folder that cannot be
// opened gives an empty list; sorting is needed because directory iteration has no fixed order.
std::vector<std::string> CloudSaves::TopLevelFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string CloudSaves::path_of(const std::string& name) const { return (fs::path(folder_) / name).string(); }

void CloudSaves::Upload() {
    const std::vector<std::string> names = TopLevelFiles(folder_);
    eng::LocalSavedGames* games = service_ ? service_->saved_games() : nullptr;
    if (!games) return;
    const double played = SaveSystem::playtime;
    // Keeps this object and its share of the service alive for as long as a callback holds it.
    auto self = shared_from_this();
    for (const std::string& name : names) {
        if (name.size() >= std::strlen(BackupSuffix) &&
            name.compare(name.size() - std::strlen(BackupSuffix), std::string::npos, BackupSuffix) == 0)
            continue;
        const std::string path = path_of(name);
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            mLog.Log("File not found at " + path + ", skipping cloud save of this file");
            continue;
        }
        // Counted before open, in case the callback runs inside that call and counts down.
        ++cloud_tasks_running;
        auto opened = [self, games, name, path, played](eng::ServiceStatus st, const eng::SavedGameInfo& info) {
            if (self->abandoned_) return;
            if (st != eng::ServiceStatus::Success) {
                self->mLog.Log("Failed opening metadata for write file " + name);
                --self->cloud_tasks_running;
                return;
            }
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes;
            if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
            if (!in && !in.eof()) {
                self->mLog.Log("Failed reading bytes for file " + name);
                --self->cloud_tasks_running;
                return;
            }
            games->commit(info, played, "Saved game at " + local_date_time(), std::move(bytes),
                          [self](eng::ServiceStatus cst, const eng::SavedGameInfo& done) {
                              if (self->abandoned_) return;
                              if (cst == eng::ServiceStatus::Success)
                                  self->mLog.Log("Succeded sending update for " + done.filename);
                              else
                                  self->mLog.Log("Failed sending update for " + done.filename + ": " +
                                                 eng::status_name(cst));
                              --self->cloud_tasks_running;
                          });
        };
        try {
            games->open(name, opened);
        } catch (const std::exception&) {
            mLog.Log("Failed opening metadata for write file " + name);
            --cloud_tasks_running;
        }
    }
}

void CloudSaves::Load() {
    eng::LocalSavedGames* games = service_ ? service_->saved_games() : nullptr;
    // Unlike Upload, which quietly returns, Load reports a missing client to its caller, and
    // CloudLoaded does not fire.
    if (!games) throw std::runtime_error("The game service offers no saved-game client");
    // The listing holds one count of its own until all downloads are started. With two files
    // answered at once the count goes 1, 2, 1, 2, 1 and reaches 0 only at the final decrement, so
    // CloudLoaded fires once; an empty list goes straight from 1 to 0.
    cloud_tasks_running = 1;
    mLog.Log("FetchAllSavedGames...");
    auto self = shared_from_this();
    games->fetch_all([self](eng::ServiceStatus st, std::vector<eng::SavedGameInfo> list) {
        if (self->abandoned_) return;
        if (st != eng::ServiceStatus::Success) {
            self->mLog.Log(std::string("FetchAllSavedGames failed with: ") + eng::status_name(st));
            // A failed listing also fires CloudLoaded, so listeners are not left waiting.
            self->cloud_tasks_running = 0;
            self->fire_loaded();
            return;
        }
        self->mLog.Log("FetchAllSavedGames successfully fetched " + std::to_string(list.size()) + " files:");
        for (const auto& e : list)
            self->mLog.Log("- n:" + e.filename + " t:" + time_span(e.played_seconds) + " d:" + e.description);
        self->mLog.Log("Starting download");
        for (const auto& e : list) self->download(e);
        if (--self->cloud_tasks_running == 0) self->fire_loaded();
    });
}

void CloudSaves::download(const eng::SavedGameInfo& entry) {
    // Copied because entry belongs to the fetched list, which may be gone when the callbacks run.
    const std::string name = entry.filename;
    mLog.Log("- Downloading n:" + name);
    if (!IsPlainName(name)) {
        mLog.Log("- Skipping " + name + ": not a plain file name");
        eng::log_warning("Cloud saves: a saved game named outside the data folder is skipped");
        return;
    }
    ++cloud_tasks_running;
    eng::LocalSavedGames* games = service_->saved_games();
    auto self = shared_from_this();
    try {
        games->open(name, [self, games, name](eng::ServiceStatus st, const eng::SavedGameInfo& info) {
            if (self->abandoned_) return;
            if (st != eng::ServiceStatus::Success) {
                self->mLog.Log("- Failed opening metadata for reading " + name);
                self->download_ended();
                return;
            }
            self->mLog.Log("- Success opening " + name + ", starting read");
            // Needed inside the callback: if it runs after download has returned, the outer catch
            // can no longer see a throwing read.
            try {
                games->read(info, [self, name](eng::ServiceStatus rst, std::vector<uint8_t> bytes) {
                    if (self->abandoned_) return;
                    if (rst != eng::ServiceStatus::Success) {
                        self->mLog.Log("- Downloading " + name + " failed with " + eng::status_name(rst));
                    } else {
                        self->mLog.Log("- Success downloading " + name + ", copying it to disk");
                        // A failed write is logged and the download still counts as ended, so one
                        // bad file does not hold up CloudLoaded.
                        try {
                            self->WriteDataToDisk(name, bytes);
                        } catch (const std::exception& e) {
                            self->mLog.Log("Snapshot data write failed " + std::string(e.what()));
                        }
                    }
                    self->download_ended();
                });
            } catch (const std::exception&) {
                self->mLog.Log("- Failed reading " + name);
                self->download_ended();
            }
        });
    } catch (const std::exception&) {
        mLog.Log("Exception while opening metadata : " + name);
        if (--cloud_tasks_running <= 0) fire_loaded();
    }
}

void CloudSaves::download_ended() {
    if (--cloud_tasks_running <= 0) fire_loaded();
}

void CloudSaves::fire_loaded() {
    if (abandoned_) return;
    // Handlers serve for one load: they are cleared after the call and must be added again before
    // the next Load.
    CloudLoaded();
    CloudLoaded.clear();
}

// Returns the reason to keep the local save, or an empty string to accept the copy. A local time
// of 7200 s against a copy's 3600 s refuses with 01:00:00 < 02:00:00; equal times accept. A
// missing or unreadable local save gives way to a readable copy, and a totalTime that is absent or
// not a float counts as 0.
std::string CloudSaves::refuse_save(const std::vector<uint8_t>& data) const {
    auto downloaded = read_save(std::string(data.begin(), data.end()));
    if (!downloaded) return "the downloaded copy does not read as a save";
    std::ifstream in(path_of(SaveSystem::FBPPFileName), std::ios::binary);
    if (!in) return {};
    auto local = read_save(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!local) return {};
    const float local_time = total_time(*local).value_or(0.0f);
    const float copy_time = total_time(*downloaded).value_or(0.0f);
    if (copy_time < local_time)
        return "the downloaded copy has less play time than the local save (" + time_span(copy_time) + " < " +
               time_span(local_time) + ")";
    return {};
}

// Returns true only when the new file is in place. The target changes in the rename alone, so a
// failure on the way there keeps its old content.
bool CloudSaves::WriteDataToDisk(const std::string& name, const std::vector<uint8_t>& data) {
    if (!IsPlainName(name)) {
        mLog.Log("Snapshot data refused for " + name + ": not a plain file name");
        return false;
    }
    const std::string path = path_of(name);
    std::error_code ec;
    // A backup left by an older version of the game is no longer needed.
    fs::remove(path + BackupSuffix, ec);
    // Only this file is compared by play time; others are replaced without a comparison.
    if (name == SaveSystem::FBPPFileName) {
        const std::string why = refuse_save(data);
        if (!why.empty()) {
            mLog.Log("Snapshot data kept local for " + path + ": " + why);
            eng::log_warning("Cloud saves: " + why + "; the local save is kept");
            return false;
        }
    }
    // The temporary file sits under the data folder so that rename, which cannot cross
    // filesystems, can replace the target in one step.
    const fs::path store = fs::path(folder_) / ".store";
    const std::string temp = (store / (name + ".download.tmp")).string();
    int fd = -1;
    try {
        fs::create_directories(store, ec);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + temp + ": " + std::strerror(errno));
        write_all(fd, data, temp);
        // Flushed before the rename: otherwise a crash could leave the final name pointing at
        // incomplete data.
        if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + temp + ": " + std::strerror(errno));
        const int rc = ::close(fd);
        // Reset before rc is tested, so the catch does not close the descriptor again.
        fd = -1;
        if (rc != 0) throw std::runtime_error("cannot close " + temp + ": " + std::strerror(errno));
        if (::rename(temp.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot rename " + temp + " to " + path + ": " + std::strerror(errno));
        // Flushing the folder makes the rename itself last through a crash. It is best effort, as
        // the file is already in place.
        int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    } catch (const std::exception& e) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        mLog.Log(std::string("Snapshot data write failed ") + e.what());
        return false;
    }
    mLog.Log("Snapshot data written to " + path);
    mLog.Log("Metadata managed : " + path + " copied to disk");
    return true;
}

// remove needs the entry that open delivers, hence two steps. A failed open deletes nothing and is
// not logged.
void CloudSaves::DeleteGameData(const std::string& filename) {
    eng::LocalSavedGames* games = service_ ? service_->saved_games() : nullptr;
    if (!games) return;
    auto self = shared_from_this();
    games->open(filename, [self, games](eng::ServiceStatus st, const eng::SavedGameInfo& info) {
        if (st == eng::ServiceStatus::Success) games->remove(info);
    });
}

}  // namespace vexlo
