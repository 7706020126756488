#pragma once
// Cloud copies of the data folder's files as saved games of the game service, one per
// top-level file under its own name. Upload sends every file but "_gbkp" ones; Load
// fetches every saved game and writes each over the local file of its name, then fires
// CloudLoaded once. A download replaces a file only when its name is a plain file name,
// and the save file only with a copy that reads as a save and has played no less than
// the local one; each file is written to a temporary file and renamed over the old one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "services/MyLogger.h"

namespace eng {
class LocalGameService;
enum class ServiceStatus;
struct SavedGameInfo;
}  // namespace eng

namespace vexlo {

class CloudSaves : public std::enable_shared_from_this<CloudSaves> {
public:
    // Each use makes a fresh object; its callbacks keep it alive.
    static std::shared_ptr<CloudSaves> Create(std::shared_ptr<eng::LocalGameService> service,
                                              std::string data_folder);

    MyLogger mLog;
    int cloud_tasks_running = 0;
    // Fired once at the end of a Load; its handlers are then removed.
    eng::Event<> CloudLoaded;

    void Upload();
    // Throws when the service offers no saved-game client.
    void Load();
    // Replaces one local file; false when it was refused or could not be written.
    bool WriteDataToDisk(const std::string& name, const std::vector<uint8_t>& data);
    // Deletes the saved game of that name from the service.
    void DeleteGameData(const std::string& filename);
    // Later answers do nothing: no file is written and CloudLoaded does not fire.
    void Abandon() { abandoned_ = true; }

    // A name that stays inside the data folder: no separator, no "." or "..", no
    // control character, not empty.
    static bool IsPlainName(const std::string& name);
    static constexpr const char* BackupSuffix = "_gbkp";
    // The data folder's top-level regular files, by name.
    static std::vector<std::string> TopLevelFiles(const std::string& folder);

private:
    CloudSaves(std::shared_ptr<eng::LocalGameService> service, std::string data_folder);
    void download(const eng::SavedGameInfo& entry);
    void download_ended();
    void fire_loaded();
    std::string path_of(const std::string& name) const;
    // Why a downloaded save must not replace the local one; empty when it may.
    std::string refuse_save(const std::vector<uint8_t>& data) const;

    std::shared_ptr<eng::LocalGameService> service_;
    std::string folder_;
    bool abandoned_ = false;
};

}  // namespace vexlo
