#pragma once
// Reads design records out of JSON with the path of every field, so a broken file
// names the file and the field ("data/database/classes.json: classes[2].X: expected a number").
//
// Two modes. Design (files under data/): a field of the wrong kind, or a member no
// read asked for (a misspelt field), is a broken file: FieldError, turned into
// eng::DataError by the file loader; each record reader calls finish() once it has
// read its fields. Stored (the player's own records): unknown members are ignored and
// a member of the wrong kind is logged and keeps its default, so an old or damaged
// record never costs the rest of it. In both, absent fields keep the record's default,
// and a value outside its declared range is repaired with a warning naming its path
// (or rejected where no repair is sound).
#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/FieldRange.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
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

    enum class Mode { Design, Stored };

    // file only names the source in logged warnings ("" inside templates).
    DesignDataReader(const nlohmann::json& node, std::string path, std::string file = "", Mode mode = Mode::Design);

    const nlohmann::json& json() const { return *node_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    Mode mode() const { return mode_; }

    // Asking for a member (has, child, read...) marks it known to the record.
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
    // A number with its declared range, checked once read.
    template <class V>
    void read(const char* key, V& v, const eng::Range<V>& range) const {
        if (!has(key)) return;
        read(key, v);
        check(key, v, range);
    }
    // Checks a value already read (or derived) against its range.
    template <class V>
    void check(const char* key, V& v, const eng::Range<V>& range) const {
        eng::RangeCheck c = eng::check_range(v, range);
        if (c.in_range) return;
        const std::string p = field_path(key);
        if (c.rejected) throw FieldError(p + " " + c.message);
        eng::log_warning((file_.empty() ? p : file_ + ": " + p) + " " + c.message);
    }
    // Design mode: throws FieldError naming a member that no read asked for.
    // Stored mode: does nothing.
    void finish() const;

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
    std::string field_path(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
    // Runs a read; in Stored mode a member of the wrong kind is logged and skipped.
    template <class F>
    void guarded(const char* key, F read_it) const {
        if (mode_ == Mode::Design) return read_it();
        try {
            read_it();
        } catch (const FieldError& e) {
            eng::log_warning((file_.empty() ? std::string() : file_ + ": ") + e.what() + "; default kept");
        }
        (void)key;
    }

    const nlohmann::json* node_;
    std::string path_;
    std::string file_;
    Mode mode_ = Mode::Design;
    // Members asked for so far (shared by copies of this reader).
    std::shared_ptr<std::set<std::string>> seen_ = std::make_shared<std::set<std::string>>();
};

// Records with a reader and a writer.
template <class R>
concept DesignRecord = requires(const DesignDataReader& r, const R& rec) {
    { R::FromJson(r) } -> std::same_as<R>;
    { rec.ToJson() } -> std::same_as<nlohmann::json>;
};

// A localised-text reference {"table": "...", "entry": "..."}; unset when absent.
eng::LocalizedString read_localized(const DesignDataReader& r, const char* key);
nlohmann::json localized_to_json(const eng::LocalizedString& s);

}  // namespace vexlo

namespace eng {
// Every design record as a component field: read with its own reader (design mode,
// naming the object being read), written with its writer.
template <vexlo::DesignRecord R>
struct FieldCodec<R> {
    static void read(R& v, const nlohmann::json& j, LoadContext& ctx) {
        v = R::FromJson(vexlo::DesignDataReader(j, "", ctx.file));
    }
    static nlohmann::json write(const R& v, const SaveContext&) { return v.ToJson(); }
    static constexpr bool has_refs = false;
    static void remap(R&, const CloneMap&) {}
};
}  // namespace eng
