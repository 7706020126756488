#pragma once
// The game service's saved games, kept in a folder on this machine: one saved game per
// name, its bytes and its metadata. Every answer comes through a callback, later on the
// main thread (or at once in the test mode); tests can make each step fail or damage
// what a read returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

enum class ServiceStatus { Success = 0, Failed = 1, NotFound = 2, NotAuthorized = 3 };
const char* status_name(ServiceStatus s);

struct SavedGameInfo {
    std::string filename;
    double played_seconds = 0.0;
    std::string description;
};

// What the tests make go wrong; `names` limits the faults to those saved games (empty: all).
struct SavedGameFaults {
    enum class Damage { None, Truncate, Zero, Flip };
    bool fetch_fails = false;
    bool open_fails = false;
    bool open_throws = false;  // starting the open raises
    bool read_fails = false;
    bool read_throws = false;  // starting the read raises
    bool commit_fails = false;
    Damage damage = Damage::None;  // done to the bytes a read answers
    std::set<std::string> names;
    bool applies_to(const std::string& name) const { return names.empty() || names.count(name) != 0; }
};

class LocalSavedGames {
public:
    // `post` runs an answer later on the main thread.
    LocalSavedGames(std::string folder, std::function<void(std::function<void()>)> post);

    using InfoDone = std::function<void(ServiceStatus, const SavedGameInfo&)>;
    // Opens (or creates) a saved game; versions in conflict resolve to the longest played.
    void open(const std::string& name, InfoDone done);
    void read(const SavedGameInfo& opened, std::function<void(ServiceStatus, std::vector<uint8_t>)> done);
    void commit(const SavedGameInfo& opened, double played_seconds, const std::string& description,
                std::vector<uint8_t> bytes, InfoDone done);
    void fetch_all(std::function<void(ServiceStatus, std::vector<SavedGameInfo>)> done);
    void remove(const SavedGameInfo& opened);

    // Tests: a version written by another device, left in conflict until the next open.
    void add_conflicting_version(const std::string& name, const std::vector<uint8_t>& bytes, double played_seconds,
                                 const std::string& description = "");
    // The stored bytes of a saved game; none when it does not exist.
    std::optional<std::vector<uint8_t>> stored_bytes(const std::string& name) const;
    std::vector<std::string> names() const;

    SavedGameFaults faults;

private:
    struct Version {
        std::string stem;  // file name without extension, in folder_
        SavedGameInfo info;
    };
    std::vector<Version> versions(const std::string& name) const;
    std::string stem_of(const std::string& name) const;
    void write_version(const std::string& stem, const SavedGameInfo& info, const std::vector<uint8_t>& bytes) const;

    std::string folder_;
    std::function<void(std::function<void()>)> post_;
};

}  // namespace eng
