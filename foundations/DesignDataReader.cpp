/*
 * Reads typed values out of a JSON tree through small readers that borrow a node and carry its
 * path, so the JSON must outlive them. child() and at() step down and hand on file and mode; the
 * as_ methods convert the current node and throw FieldError on a mismatch. The scalar and vector
 * read() calls join the two inside guarded(), which decides by mode whether the error escapes.
 * Call finish() after the reads, on the same reader or a copy, since a new child keeps its own
 * record of requested members.
 */
#include "foundations/DesignDataReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace vexlo {

const char* enum_name(std::span<const EnumName> names, int32_t value) {
    for (const auto& n : names)
        if (n.value == value) return n.name;
    return nullptr;
}

nlohmann::json enum_to_json(std::span<const EnumName> names, int32_t value) {
    const char* n = enum_name(names, value);
    // A nameless number stays in the output instead of being lost, though as_enum() with the same
    // table will warn about it and refuse it.
    return n ? nlohmann::json(n) : nlohmann::json(value);
}

DesignDataReader::DesignDataReader(const nlohmann::json& node, std::string path, std::string file, Mode mode)
    : node_(&node), path_(std::move(path)), file_(std::move(file)), mode_(mode) {}

bool DesignDataReader::has(const char* key) const {
    if (!node_->is_object()) return false;
    // The name is noted even when the member turns out absent or null, so a null field counts as
    // absent here yet passes finish().
    seen_->insert(key);
    auto it = node_->find(key);
    return it != node_->end() && !it->is_null();
}

DesignDataReader DesignDataReader::child(const char* key) const {
    expect_object();
    seen_->insert(key);
    auto it = node_->find(key);
    std::string p = field_path(key);
    // Absence alone throws here: a null member yields a reader on null, whose as_ methods then
    // fail.
    if (it == node_->end()) throw FieldError(p + ": missing");
    return DesignDataReader(*it, p, file_, mode_);
}

void DesignDataReader::expect_object() const {
    if (!node_->is_object()) fail("expected an object");
}

size_t DesignDataReader::size() const {
    if (!node_->is_array()) fail("expected an array");
    return node_->size();
}

DesignDataReader DesignDataReader::at(size_t i) const {
    if (!node_->is_array() || i >= node_->size()) fail("no element " + std::to_string(i));
    return DesignDataReader((*node_)[i], path_ + "[" + std::to_string(i) + "]", file_, mode_);
}

int32_t DesignDataReader::as_int() const {
    const auto& j = *node_;
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            fail("integer out of range");
        return static_cast<int32_t>(v);
    }
    if (j.is_number_unsigned()) fail("integer out of range");
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Whole floats are accepted: 3.0 becomes 3, while 3.5 falls through to the failure below.
        if (std::trunc(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(d);
    }
    fail("expected an integer");
}

float DesignDataReader::as_float() const {
    if (!node_->is_number()) fail("expected a number");
    // Authored values are single precision: read the text as a float, never keep a double.
    const float f = node_->get<float>();
    // A number too large for a float, such as 1e39, turns infinite and stops here.
    if (!std::isfinite(f)) fail("number out of range");
    return f;
}

bool DesignDataReader::as_bool() const {
    if (node_->is_boolean()) return node_->get<bool>();
    if (node_->is_number()) return node_->get<double>() > 0;
    fail("expected true or false");
}

std::string DesignDataReader::as_string() const {
    if (!node_->is_string()) fail("expected a text");
    return node_->get<std::string>();
}

bool DesignDataReader::as_enum(int32_t& v, std::span<const EnumName> names) const {
    if (node_->is_string()) {
        std::string s = node_->get<std::string>();
        for (const auto& n : names)
            if (s == n.name) {
                v = n.value;
                return true;
            }
        warn("unknown value '" + s + "'");
        return false;
    }
    if (node_->is_number()) {
        // as_int() throws on a fraction such as 1.5, so a false return from this branch means a
        // whole number the table lacks.
        int32_t n = as_int();
        if (enum_name(names, n)) {
            v = n;
            return true;
        }
        warn("unknown value " + std::to_string(n));
        return false;
    }
    fail("expected a name or a number");
}

void DesignDataReader::read(const char* key, int32_t& v) const {
    // The assignment runs after the conversion succeeds, so a throw leaves v at its default; has()
    // first keeps child() from throwing on an absent field.
    if (has(key)) guarded(key, [&] { v = child(key).as_int(); });
}
void DesignDataReader::read(const char* key, float& v) const {
    if (has(key)) guarded(key, [&] { v = child(key).as_float(); });
}
void DesignDataReader::read(const char* key, bool& v) const {
    if (has(key)) guarded(key, [&] { v = child(key).as_bool(); });
}
void DesignDataReader::read(const char* key, std::string& v) const {
    if (has(key)) guarded(key, [&] { v = child(key).as_string(); });
}
void DesignDataReader::read(const char* key, std::vector<int32_t>& v) const {
    if (!has(key)) return;
    guarded(key, [&] {
        // Elements gather in a local list, so in [1, 2, "x"] the third one throws before the move
        // and v keeps its old content rather than half a list.
        std::vector<int32_t> out;
        each(key, [&](const DesignDataReader& e) { out.push_back(e.as_int()); });
        v = std::move(out);
    });
}
void DesignDataReader::read(const char* key, std::vector<std::string>& v) const {
    if (!has(key)) return;
    guarded(key, [&] {
        std::vector<std::string> out;
        each(key, [&](const DesignDataReader& e) { out.push_back(e.as_string()); });
        v = std::move(out);
    });
}

void DesignDataReader::finish() const {
    if (mode_ != Mode::Design || !node_->is_object()) return;
    for (auto it = node_->begin(); it != node_->end(); ++it)
        if (!seen_->count(it.key())) throw FieldError(field_path(it.key().c_str()) + ": unknown field");
}

eng::LocalizedString read_localized(const DesignDataReader& r, const char* key) {
    eng::LocalizedString s;
    if (!r.has(key)) return s;
    DesignDataReader l = r.child(key);
    l.expect_object();
    l.read("table", s.table);
    l.read("entry", s.entry);
    // finish() has to be called on l, because r never learns the names asked of the nested object.
    l.finish();
    return s;
}

nlohmann::json localized_to_json(const eng::LocalizedString& s) {
    // Null reads back as absent through has(), so an unset reference survives a round trip; one
    // with just a table is still written in full.
    if (s.table.empty() && s.entry.empty()) return nullptr;
    return {{"table", s.table}, {"entry", s.entry}};
}

void DesignDataReader::fail(const std::string& what) const {
    throw FieldError(path_.empty() ? what : path_ + ": " + what);
}

void DesignDataReader::warn(const std::string& what) const {
    std::string where = file_.empty() ? path_ : file_ + ": " + path_;
    eng::log_warning(where + ": " + what);
}

}  // namespace vexlo
