/*
 * Keeps each saved game as two files in folder_, a .bin with the bytes and a .json with the
 * metadata, named after the hex form of its name. open, read, commit and fetch_all do their file
 * work inside a function given to post_, so files are touched when the answer is due; remove,
 * add_conflicting_version, stored_bytes and names act at once. Rival versions add "~" and a number
 * to the stem. open() reduces them to the longest played under the plain stem, the one place
 * read() looks, so a game with rivals must be opened before it is read.
 */
#include "engine/gameservice/LocalSavedGames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

const char* status_name(ServiceStatus s) {
    switch (s) {
        case ServiceStatus::Success: return "Success";
        case ServiceStatus::Failed: return "InternalError";
        case ServiceStatus::NotFound: return "NotFound";
        case ServiceStatus::NotAuthorized: return "NotAuthorized";
    }
    // Reached when a number cast to the enum matches no case.
    return "Unknown";
}

namespace {

// Two digits per byte make a file name out of a name with slashes or dots: "a/b" becomes "612f62".
// Names differing just in case stay apart on file systems that ignore case. The unsigned loop
// variable keeps bytes above 127 from giving a negative index.
std::string hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Throws when the file cannot be opened; the callers turn that into NotFound or an empty optional.
// An empty file gives an empty vector.
std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& p, const std::string& data) {
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Flushing first brings a failed buffered write to light in the test below, before the
        // rename replaces the previous file.
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

// Works on the bytes in memory, not the file. Truncate rounds down, so 5 bytes become 2; Zero and
// Flip keep the length. Flip changes bytes 0, 7, 14 and so on, so even a single byte comes out
// different.
void damage(std::vector<uint8_t>& bytes, SavedGameFaults::Damage d) {
    switch (d) {
        case SavedGameFaults::Damage::None: break;
        case SavedGameFaults::Damage::Truncate: bytes.resize(bytes.size() / 2); break;
        case SavedGameFaults::Damage::Zero: std::fill(bytes.begin(), bytes.end(), uint8_t{0}); break;
        case SavedGameFaults::Damage::Flip:
            for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] ^= 0x5a;
            break;
    }
}

}  // namespace

LocalSavedGames::LocalSavedGames(std::string folder, std::function<void(std::function<void()>)> post)
    : folder_(std::move(folder)), post_(std::move(post)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) log_error("game service: cannot create " + folder_ + ": " + ec.message());
}

std::string LocalSavedGames::stem_of(const std::string& name) const { return hex(name); }

std::vector<LocalSavedGames::Version> LocalSavedGames::versions(const std::string& name) const {
    std::vector<Version> out;
    const std::string stem = stem_of(name);
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives no versions instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        if (e.path().extension() != ".json") continue;
        const std::string s = e.path().stem().string();
        // "~" is not a hex digit, so a longer name cannot pass for a rival: for "a" (stem "61")
        // the file "61~1" matches, while "6162", which is "ab", does not.
        if (s != stem && s.rfind(stem + "~", 0) != 0) continue;
        std::ifstream in(e.path());
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        // A version whose metadata does not parse is left out, so it takes no part in resolving
        // conflicts.
        if (!j.is_object()) continue;
        Version v;
        v.stem = s;
        v.info.filename = name;
        v.info.played_seconds = j.value("played_seconds", 0.0);
        v.info.description = j.value("description", std::string());
        out.push_back(std::move(v));
    }
    return out;
}

void LocalSavedGames::write_version(const std::string& stem, const SavedGameInfo& info,
                                    const std::vector<uint8_t>& bytes) const {
    const fs::path base = fs::path(folder_) / stem;
    // Bytes go first and metadata last: versions() looks for the .json, so a new version is not
    // listed before its bytes are in place.
    write_file(base.string() + ".bin", std::string(bytes.begin(), bytes.end()));
    nlohmann::json j = {{"filename", info.filename},
                        {"played_seconds", info.played_seconds},
                        {"description", info.description}};
    write_file(base.string() + ".json", j.dump());
}

void LocalSavedGames::open(const std::string& name, InfoDone done) {
    // open_throws raises out of this call, whereas open_fails is looked up when the answer runs
    // and arrives through the callback.
    if (faults.open_throws && faults.applies_to(name)) throw std::runtime_error("open refused for " + name);
    post_([this, name, done = std::move(done)] {
        if (faults.open_fails && faults.applies_to(name)) {
            done(ServiceStatus::Failed, SavedGameInfo{name, 0.0, ""});
            return;
        }
        std::vector<Version> vs = versions(name);
        // With no version stored the open still succeeds, with zero played seconds, and writes
        // nothing. The files appear at the first commit; a read before that answers NotFound.
        SavedGameInfo info{name, 0.0, ""};
        if (!vs.empty()) {
            // On equal played time the first one found wins, and directory order is unspecified,
            // so a tie can go either way.
            auto best = std::max_element(vs.begin(), vs.end(), [](const Version& a, const Version& b) {
                return a.info.played_seconds < b.info.played_seconds;
            });
            info = best->info;
            const std::string stem = stem_of(name);
            std::error_code ec;
            // The winner takes over the plain stem, replacing what was there. With 10 seconds
            // under the plain stem and 30 under "~1", the "~1" files are renamed onto the plain
            // ones.
            if (best->stem != stem) {
                fs::rename(fs::path(folder_) / (best->stem + ".bin"), fs::path(folder_) / (stem + ".bin"), ec);
                fs::rename(fs::path(folder_) / (best->stem + ".json"), fs::path(folder_) / (stem + ".json"), ec);
            }
            // Spares the plain stem, which now holds the winner even if it lost the comparison;
            // the remaining rivals are deleted.
            for (const Version& v : vs)
                if (v.stem != best->stem && v.stem != stem) {
                    fs::remove(fs::path(folder_) / (v.stem + ".bin"), ec);
                    fs::remove(fs::path(folder_) / (v.stem + ".json"), ec);
                }
        }
        done(ServiceStatus::Success, info);
    });
}

void LocalSavedGames::read(const SavedGameInfo& opened, std::function<void(ServiceStatus, std::vector<uint8_t>)> done) {
    const std::string name = opened.filename;
    if (faults.read_throws && faults.applies_to(name)) throw std::runtime_error("read refused for " + name);
    post_([this, name, done = std::move(done)] {
        if (faults.read_fails && faults.applies_to(name)) {
            done(ServiceStatus::Failed, {});
            return;
        }
        std::vector<uint8_t> bytes;
        try {
            bytes = read_bytes(fs::path(folder_) / (stem_of(name) + ".bin"));
        } catch (const std::exception&) {
            // Any failure to open the .bin is answered as NotFound, including a game that exists
            // just as an unresolved rival.
            done(ServiceStatus::NotFound, {});
            return;
        }
        // The damage is done to the copy being answered, so stored_bytes() still gives the real
        // content.
        if (faults.applies_to(name)) damage(bytes, faults.damage);
        done(ServiceStatus::Success, std::move(bytes));
    });
}

void LocalSavedGames::commit(const SavedGameInfo& opened, double played_seconds, const std::string& description,
                             std::vector<uint8_t> bytes, InfoDone done) {
    // Just the filename is taken from the opened info; time and description come from the
    // arguments and replace the stored ones.
    SavedGameInfo info{opened.filename, played_seconds, description};
    post_([this, info, bytes = std::move(bytes), done = std::move(done)] {
        if (faults.commit_fails && faults.applies_to(info.filename)) {
            done(ServiceStatus::Failed, info);
            return;
        }
        try {
            write_version(stem_of(info.filename), info, bytes);
        } catch (const std::exception& e) {
            // The caller may have returned long before this runs and could not catch an exception,
            // so a failed write becomes a log line and a Failed answer.
            log_error(std::string("game service: ") + e.what());
            done(ServiceStatus::Failed, info);
            return;
        }
        done(ServiceStatus::Success, info);
    });
}

void LocalSavedGames::fetch_all(std::function<void(ServiceStatus, std::vector<SavedGameInfo>)> done) {
    post_([this, done = std::move(done)] {
        // This fault ignores the names filter, since the fetch concerns no single saved game.
        if (faults.fetch_fails) {
            done(ServiceStatus::Failed, {});
            return;
        }
        std::vector<SavedGameInfo> out;
        for (const std::string& n : names()) {
            std::vector<Version> vs = versions(n);
            // names() trusts the filename inside the metadata while versions() goes by the file's
            // own name, so a file whose two names disagree can yield nothing here.
            if (vs.empty()) continue;
            auto best = std::max_element(vs.begin(), vs.end(), [](const Version& a, const Version& b) {
                return a.info.played_seconds < b.info.played_seconds;
            });
            // Reports the longest played version without resolving anything: rivals stay on disk
            // until an open.
            out.push_back(best->info);
        }
        done(ServiceStatus::Success, std::move(out));
    });
}

// Deletes the plain version and its rivals immediately, without post_ or a callback. A read still
// queued at that moment will answer NotFound.
void LocalSavedGames::remove(const SavedGameInfo& opened) {
    std::error_code ec;
    for (const Version& v : versions(opened.filename)) {
        fs::remove(fs::path(folder_) / (v.stem + ".bin"), ec);
        fs::remove(fs::path(folder_) / (v.stem + ".json"), ec);
    }
}

void LocalSavedGames::add_conflicting_version(const std::string& name, const std::vector<uint8_t>& bytes,
                                              double played_seconds, const std::string& description) {
    const std::string stem = stem_of(name);
    // Takes the first free number: with "~1" present the new one is "~2". No plain version is
    // needed, since versions() finds rivals alone.
    int k = 1;
    std::error_code ec;
    while (fs::exists(fs::path(folder_) / (stem + "~" + std::to_string(k) + ".json"), ec)) ++k;
    write_version(stem + "~" + std::to_string(k), SavedGameInfo{name, played_seconds, description}, bytes);
}

// Skips post_ and faults, so it shows what is really on disk under the plain stem.
std::optional<std::vector<uint8_t>> LocalSavedGames::stored_bytes(const std::string& name) const {
    try {
        return read_bytes(fs::path(folder_) / (stem_of(name) + ".bin"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> LocalSavedGames::names() const {
    // Rivals carry the same filename as the plain version, so the set folds them into one entry;
    // it also sorts the result.
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_object() && j.contains("filename") && j["filename"].is_string()) out.insert(j["filename"].get<std::string>());
    }
    return {out.begin(), out.end()};
}

}  // namespace eng
