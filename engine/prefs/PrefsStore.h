#pragma once
// File-backed preferences store: typed values (string, 32-bit int, 32-bit float;
// booleans as ints) by key, in one file.
//
// Loading reads entry by entry (PrefsReader): bad entries are dropped and named, the
// good ones kept; a damaged file is never written over until it has been backed up.
// Only a regular file is read; anything else in its place is left alone and the store
// refuses to save. A lock file keeps a second process off the same file, and the
// temporary file of a save is named for the process; both live in the ".store"
// subfolder. Saves can run on the store's own writer thread (save_async).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/PrefsReader.h"
#include "engine/prefs/PrefsValue.h"
#include "engine/prefs/PrefsWriter.h"

namespace eng {

struct PrefsConfig {
    std::string file_name = "save_data.dat";
    std::string folder;               // created when missing
    bool auto_save = false;           // save after every set/delete
    bool scramble = false;            // obfuscate the file with `secret`
    std::string secret;               // a setting; unused with scramble off
    // Called once when the file exists but cannot be read, or only in part (the
    // message names the file; load_problems() lists what was dropped).
    std::function<void(const std::string& error)> on_load_error;
};

class PrefsStore {
public:
    using Value = PrefsValue;
    using SaveResult = PrefsWriter::Result;

    PrefsStore() = default;
    // Waits for writes in flight, then lets go of the lock.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens with the configuration, loading the file when it exists. Returns false
    // (and reports through on_load_error) when the store cannot be used: the file is
    // not a regular file or cannot be read, another process holds it, or the
    // configuration is unusable. A file read only in part opens (true) with the good
    // entries, damaged() set.
    bool open(const PrefsConfig& config);
    bool is_open() const { return open_; }
    // Waits for writes in flight and lets go of the file; the values stay readable.
    void close();
    // Why the last open failed or what it found wrong ("" when nothing).
    const std::string& load_error() const { return load_error_; }
    // Another process of the game holds the lock on this file.
    bool locked_out() const { return locked_out_; }
    // The file was read only in part; saves are refused until backup_copy() succeeds.
    bool damaged() const { return damaged_; }
    const std::vector<std::string>& load_problems() const { return load_problems_; }
    // The file is of a later format than this build writes: it is read, and saves are
    // refused so that it is never written over.
    int newer_version() const { return newer_version_; }
    // Takes from another copy of the file (a backup) every entry this load lost: those
    // dropped by name and those whose key falls where unreadable text was. Returns the
    // keys taken; entries read from this file stay as they are.
    std::vector<std::string> recover_from(const std::string& file);
    // What the load lost and no recovery has given back: keys, and unreadable entries
    // by the key before them.
    std::vector<std::string> still_lost() const;
    // Copies the file, as it is on disk, to `base`, else `base`_2, _3 ...: never over an
    // existing file. Returns the path. Throws std::runtime_error; a partial copy is removed.
    std::string backup_copy(const std::string& base);

    const PrefsConfig& config() const { return config_; }
    std::string path() const;       // folder + "/" + file_name
    std::string work_folder() const;  // the ".store" subfolder
    std::string lock_path() const;
    std::string temp_path() const;  // unique to the process

    bool has(const std::string& key) const;
    void remove(const std::string& key);
    void clear();

    // Text that is not UTF-8 is stored with its bad bytes replaced by U+FFFD, with a
    // warning (the file holds UTF-8 only); a key that is not UTF-8 is refused.
    void set_string(const std::string& key, const std::string& v);
    void set_int(const std::string& key, int32_t v);
    // A non-finite value is refused with a warning; the key keeps what it had.
    void set_float(const std::string& key, float v);
    // Typed reads; a key stored with another type reads as the default (warned once)
    // and stays stored as it is.
    std::string get_string(const std::string& key, const std::string& def = "") const;
    int32_t get_int(const std::string& key, int32_t def = 0) const;
    float get_float(const std::string& key, float def = 0.0f) const;

    // Writes every value to the file now and waits for it (writes in flight first).
    // Throws std::runtime_error with a message when it fails or is refused; the old
    // file survives.
    void save();
    // Copies the values and writes them on the store's writer thread; returns the
    // ticket of the request. Throws std::runtime_error when saving is refused.
    uint64_t save_async();
    // Blocks until no write is in flight.
    void wait();
    bool saving() const { return writer_ && writer_->busy(); }
    // Finished writes of save_async since the last call.
    std::vector<SaveResult> take_results();

    // Test seam: runs between writing the temporary file and renaming it (on the
    // writer thread for save_async).
    std::function<void()> before_rename;

private:
    void changed();
    void refuse_if_closed() const;
    PrefsSnapshot snapshot() const;
    PrefsWriter::Target target() const;
    template <class T>
    T get(const std::string& key, const T& def, const char* type) const;
    bool lock();
    void unlock();
    // Reads a file of this store's kind; returns why it could not be read ("" when read).
    std::string read_file(const std::string& file, PrefsReader::Result& out) const;

    PrefsConfig config_;
    bool open_ = false;
    bool locked_out_ = false;
    bool damaged_ = false;
    int newer_version_ = 0;
    std::set<std::string> lost_keys_;
    std::vector<PrefsReader::Gap> lost_gaps_;
    std::string load_error_;
    std::vector<std::string> load_problems_;
    std::map<std::string, std::shared_ptr<const PrefsEntry>> values_;
    void put(const std::string& key, Value v);
    int lock_fd_ = -1;
    std::unique_ptr<PrefsWriter> writer_;
    mutable std::set<std::string> warned_types_;
};

}  // namespace eng
