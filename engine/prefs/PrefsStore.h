#pragma once
// File-backed preferences store: typed values (string, 32-bit int, 32-bit float;
// booleans as ints) by key, in one file. Saves write a temporary file and rename
// it over the old one, so a crash or a full disk never destroys the last good file.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

struct PrefsConfig {
    std::string file_name = "save_data.dat";
    std::string folder;               // created when missing
    bool auto_save = false;           // save after every set/delete
    bool scramble = false;            // obfuscate the file with `secret`
    std::string secret;               // a setting; unused with scramble off
    // Called when the file exists but cannot be read or parsed (the store is then empty
    // and the file is left untouched).
    std::function<void(const std::string& error)> on_load_error;
};

class PrefsStore {
public:
    using Value = std::variant<std::string, int32_t, float>;

    PrefsStore() = default;
    // Opens with the configuration, loading the file when it exists.
    // Returns false (and reports through on_load_error) when the file cannot be read.
    bool open(const PrefsConfig& config);
    bool is_open() const { return open_; }
    // Why the last open failed ("" when it did not).
    const std::string& load_error() const { return load_error_; }
    const PrefsConfig& config() const { return config_; }
    std::string path() const;  // folder + "/" + file_name

    bool has(const std::string& key) const;
    void remove(const std::string& key);
    void clear();

    void set_string(const std::string& key, const std::string& v);
    void set_int(const std::string& key, int32_t v);
    void set_float(const std::string& key, float v);
    // Typed reads; a key stored with another type reads as the default.
    std::string get_string(const std::string& key, const std::string& def = "") const;
    int32_t get_int(const std::string& key, int32_t def = 0) const;
    float get_float(const std::string& key, float def = 0.0f) const;

    // Writes every value to the file (temporary file, then rename).
    // Throws std::runtime_error with a message when it fails; the old file survives.
    // Refuses (throws) when the store is not open.
    void save();

    const std::map<std::string, Value>& values() const { return values_; }

    // Test seam: called between writing the temporary file and renaming it.
    std::function<void()> before_rename;

private:
    void changed();
    PrefsConfig config_;
    bool open_ = false;
    std::string load_error_;
    std::map<std::string, Value> values_;
};

}  // namespace eng
