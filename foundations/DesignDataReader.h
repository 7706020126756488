#pragma once
// Reads design records out of JSON with the path of every field, so a broken file
// names the file and the field ("data/database/classes.json: classes[2].X: expected a number").
//
// A field of the wrong kind is a broken file (FieldError, turned into eng::DataError by
// the file loader). A value that reads but makes no sense (an unknown enumeration name,
// a negative weight) is logged with its path and repaired or skipped by the caller.
// Absent fields keep the record's default.
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/Localization.h"

namespace vexlo {

// One named value of an enumeration, for reading and writing it by name.
struct EnumName {
    int32_t value;
    const char* name;
};

// The name of value in names, nullptr when it has none.
const char* enum_name(std::span<const EnumName> names, int32_t value);
// The name of value, or the number when it has none.
nlohmann::json enum_to_json(std::span<const EnumName> names, int32_t value);

class DesignDataReader {
public:
    // A field of the wrong kind; the message starts with the field's path.
    class FieldError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // file only names the source in logged warnings ("" inside templates).
    DesignDataReader(const nlohmann::json& node, std::string path, std::string file = "");

    const nlohmann::json& json() const { return *node_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }

    bool has(const char* key) const;
    bool is_object() const { return node_->is_object(); }
    bool is_array() const { return node_->is_array(); }
    // A member that must be there.
    DesignDataReader child(const char* key) const;
    // Requires an object (or an array for size/at).
    void expect_object() const;
    size_t size() const;
    DesignDataReader at(size_t i) const;

    // Optional fields: absent or null keeps v; the wrong kind throws FieldError.
    void read(const char* key, int32_t& v) const;
    void read(const char* key, float& v) const;
    void read(const char* key, bool& v) const;  // true/false or a number, true above 0
    void read(const char* key, std::string& v) const;
    void read(const char* key, std::vector<int32_t>& v) const;
    void read(const char* key, std::vector<std::string>& v) const;

    // This node as a value.
    int32_t as_int() const;
    float as_float() const;
    bool as_bool() const;
    std::string as_string() const;

    // An enumeration by name or number. An unknown one is logged and leaves v as it
    // was; returns false then (the caller may skip the record).
    template <class E>
    bool read_enum(const char* key, E& v, std::span<const EnumName> names) const {
        if (!has(key)) return true;
        int32_t raw = static_cast<int32_t>(v);
        bool ok = child(key).as_enum(raw, names);
        if (ok) v = static_cast<E>(raw);
        return ok;
    }
    bool as_enum(int32_t& v, std::span<const EnumName> names) const;

    // An optional array: each element read by fn(reader, index) into out (fn may skip).
    template <class F>
    void each(const char* key, F fn) const {
        if (!has(key)) return;
        DesignDataReader list = child(key);
        if (!list.is_array()) list.fail("expected an array");
        for (size_t i = 0; i < list.size(); ++i) fn(list.at(i));
    }

    [[noreturn]] void fail(const std::string& what) const;
    void warn(const std::string& what) const;

private:
    const nlohmann::json* node_;
    std::string path_;
    std::string file_;
};

// A localised-text reference {"table": "...", "entry": "..."}; unset when absent.
eng::LocalizedString read_localized(const DesignDataReader& r, const char* key);
nlohmann::json localized_to_json(const eng::LocalizedString& s);

}  // namespace vexlo
