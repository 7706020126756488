#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A scrambled file starts with this line; a plain one is JSON.
const std::string kScrambleMark = "VXPREFS-X1\n";
const char* kFormat = "vexlo-prefs";

std::string xor_bytes(std::string bytes, const std::string& secret) {
    if (secret.empty()) return bytes;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ secret[i % secret.size()]);
    return bytes;
}

nlohmann::json float_to_json(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

float float_from_json(const nlohmann::json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "nan") return std::nanf("");
        if (s == "inf") return INFINITY;
        if (s == "-inf") return -INFINITY;
        throw std::runtime_error("bad float '" + s + "'");
    }
    return j.get<float>();
}

std::map<std::string, PrefsStore::Value> parse(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object() || j.value("format", "") != kFormat || !j.contains("values") || !j["values"].is_object())
        throw std::runtime_error("not a preferences file");
    std::map<std::string, PrefsStore::Value> out;
    for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
        const auto& e = it.value();
        if (!e.is_object() || !e.contains("t") || !e.contains("v"))
            throw std::runtime_error("entry '" + it.key() + "' has no type or value");
        const std::string t = e["t"].get<std::string>();
        try {
            if (t == "s") out[it.key()] = e["v"].get<std::string>();
            else if (t == "i") out[it.key()] = e["v"].get<int32_t>();
            else if (t == "f") out[it.key()] = float_from_json(e["v"]);
            else throw std::runtime_error("unknown type '" + t + "'");
        } catch (const std::exception& ex) {
            throw std::runtime_error("entry '" + it.key() + "': " + ex.what());
        }
    }
    return out;
}

std::string serialize(const std::map<std::string, PrefsStore::Value>& values) {
    nlohmann::json vals = nlohmann::json::object();
    for (auto& [k, v] : values) {
        if (auto* s = std::get_if<std::string>(&v)) vals[k] = {{"t", "s"}, {"v", *s}};
        else if (auto* i = std::get_if<int32_t>(&v)) vals[k] = {{"t", "i"}, {"v", *i}};
        else vals[k] = {{"t", "f"}, {"v", float_to_json(std::get<float>(v))}};
    }
    nlohmann::json j = {{"format", kFormat}, {"version", 1}, {"values", vals}};
    return j.dump(1);
}

void write_all(int fd, const std::string& data, const std::string& path) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace

std::string PrefsStore::path() const {
    if (config_.folder.empty()) return config_.file_name;
    return config_.folder + "/" + config_.file_name;
}

bool PrefsStore::open(const PrefsConfig& config) {
    config_ = config;
    open_ = false;
    load_error_.clear();
    values_.clear();
    auto fail = [&](const std::string& message) {
        load_error_ = message;
        log_error("preferences: " + message);
        if (config_.on_load_error) safe_call("preferences load error report", [&] { config_.on_load_error(message); });
        return false;
    };
    if (config_.file_name.empty()) return fail("no file name given");
    if (config_.scramble && config_.secret.empty()) return fail("scrambling is on but the secret is empty");

    std::error_code ec;
    if (!config_.folder.empty() && !fs::exists(config_.folder, ec)) {
        fs::create_directories(config_.folder, ec);
        if (ec) return fail("cannot create folder " + config_.folder + ": " + ec.message());
    }
    const std::string file = path();
    if (!fs::exists(file, ec)) {
        open_ = true;
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot read " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    if (bytes.compare(0, kScrambleMark.size(), kScrambleMark) == 0) {
        if (config_.secret.empty()) return fail(file + " is scrambled and no secret is set");
        bytes = xor_bytes(bytes.substr(kScrambleMark.size()), config_.secret);
    }
    try {
        values_ = parse(bytes);
    } catch (const std::exception& e) {
        values_.clear();
        return fail(file + ": " + e.what());
    }
    open_ = true;
    return true;
}

bool PrefsStore::has(const std::string& key) const { return values_.count(key) != 0; }

void PrefsStore::changed() {
    if (!config_.auto_save || !open_) return;
    try {
        save();
    } catch (const std::exception& e) {
        log_error(std::string("preferences: automatic save failed: ") + e.what());
    }
}

void PrefsStore::remove(const std::string& key) {
    if (values_.erase(key)) changed();
}

void PrefsStore::clear() {
    values_.clear();
    changed();
}

void PrefsStore::set_string(const std::string& key, const std::string& v) {
    values_[key] = v;
    changed();
}

void PrefsStore::set_int(const std::string& key, int32_t v) {
    values_[key] = v;
    changed();
}

void PrefsStore::set_float(const std::string& key, float v) {
    values_[key] = v;
    changed();
}

std::string PrefsStore::get_string(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

int32_t PrefsStore::get_int(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float PrefsStore::get_float(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

void PrefsStore::save() {
    if (!open_) {
        throw std::runtime_error("preferences: not open" +
                                 (load_error_.empty() ? std::string() : " (" + load_error_ + "); the file is kept"));
    }
    std::string bytes = serialize(values_);
    if (config_.scramble) bytes = kScrambleMark + xor_bytes(std::move(bytes), config_.secret);

    const std::string file = path();
    const std::string tmp = file + ".tmp";
    std::error_code ec;
    if (!config_.folder.empty()) fs::create_directories(config_.folder, ec);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp + ": " + std::strerror(errno));
    try {
        write_all(fd, bytes, tmp);
        if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + tmp + ": " + std::strerror(errno));
        int rc = ::close(fd);
        fd = -1;
        if (rc != 0) throw std::runtime_error("cannot close " + tmp + ": " + std::strerror(errno));
        if (before_rename) before_rename();
        if (::rename(tmp.c_str(), file.c_str()) != 0)
            throw std::runtime_error("cannot replace " + file + ": " + std::strerror(errno));
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    // Make the rename itself durable.
    const std::string dir = config_.folder.empty() ? "." : config_.folder;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace eng
