#pragma once
// Plain records (a saved run, a run's statistics) described once by their fields, in
// the order they are written, beside the component fields of Registry.h. The one
// description writes a record as JSON and reads it back.
//
//   struct Point {
//       float x = 0, y = 0;
//       static void describe(eng::RecordFields<Point>& f) { f.add("x", &Point::x).add("y", &Point::y); }
//   };
//   nlohmann::ordered_json j = eng::RecordFields<Point>::get().write(p);
//   eng::RecordFields<Point>::get().read(p, j, "Point");
//
// Reading is for the player's own stored records and never throws for a damaged
// member: a missing member keeps its default; a member of the wrong kind keeps its
// default with a warning naming its path; a list entry or map pair that cannot be read
// is skipped with a warning. A value outside a rejecting range makes the whole record
// unusable (RecordRejected): as a list entry it is skipped, at the top it is thrown.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldRange.h"
#include "engine/core/Log.h"

namespace eng {

// A stored value that cannot be read: its member keeps its default.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record that must not be used (a value outside a rejecting range).
class RecordRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class R>
class RecordFields;

template <class R>
concept DescribedRecord = requires(RecordFields<R>& f) { R::describe(f); };

// How one stored value is written and read. read throws ValueError when the JSON
// cannot stand for the value; path names the value in warnings.
template <class V>
struct StoredCodec;

namespace detail {
template <class M>
concept IntMap = requires {
    typename M::key_type;
    typename M::mapped_type;
} && std::is_base_of_v<std::map<typename M::key_type, typename M::mapped_type>, M>;

inline void warn_at(const std::string& path, const std::string& what) { log_warning(path + ": " + what); }
}  // namespace detail

template <class V>
    requires std::is_floating_point_v<V>
struct StoredCodec<V> {
    static nlohmann::ordered_json write(V v) { return v; }
    static void read(V& v, const nlohmann::json& j, const std::string&) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) throw ValueError("not a finite number");
        v = j.get<V>();
    }
};

template <class V>
    requires(std::is_integral_v<V> && !std::is_same_v<V, bool>)
struct StoredCodec<V> {
    static nlohmann::ordered_json write(V v) { return v; }
    static void read(V& v, const nlohmann::json& j, const std::string&) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) throw ValueError("not a finite number");
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<V>::max())
                              : j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<V>::min() &&
                                    j.get<int64_t>() <= std::numeric_limits<V>::max();
        if (!fits) throw ValueError("not an integer of " + std::to_string(sizeof(V) * 8) + " bits");
        v = j.get<V>();
    }
};

template <>
struct StoredCodec<bool> {
    static nlohmann::ordered_json write(bool v) { return v; }
    static void read(bool& v, const nlohmann::json& j, const std::string&) {
        if (!j.is_boolean()) throw ValueError("not true or false");
        v = j.get<bool>();
    }
};

template <>
struct StoredCodec<std::string> {
    static nlohmann::ordered_json write(const std::string& v) { return v; }
    static void read(std::string& v, const nlohmann::json& j, const std::string&) {
        if (!j.is_string()) throw ValueError("not a text");
        v = j.get<std::string>();
    }
};

// An enumeration by its number.
template <class V>
    requires std::is_enum_v<V>
struct StoredCodec<V> {
    using U = std::underlying_type_t<V>;
    static nlohmann::ordered_json write(V v) { return static_cast<U>(v); }
    static void read(V& v, const nlohmann::json& j, const std::string& path) {
        U u{};
        StoredCodec<U>::read(u, j, path);
        v = static_cast<V>(u);
    }
};

// Null when empty.
template <class V>
struct StoredCodec<std::optional<V>> {
    static nlohmann::ordered_json write(const std::optional<V>& v) {
        return v ? StoredCodec<V>::write(*v) : nlohmann::ordered_json(nullptr);
    }
    static void read(std::optional<V>& v, const nlohmann::json& j, const std::string& path) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        V inner{};
        StoredCodec<V>::read(inner, j, path);
        v = std::move(inner);
    }
};

// An array; an entry that cannot be read is skipped with a warning.
template <class V>
struct StoredCodec<std::vector<V>> {
    static nlohmann::ordered_json write(const std::vector<V>& v) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const V& e : v) a.push_back(StoredCodec<V>::write(e));
        return a;
    }
    static void read(std::vector<V>& v, const nlohmann::json& j, const std::string& path) {
        if (!j.is_array()) throw ValueError("expected an array");
        v.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            try {
                V e{};
                StoredCodec<V>::read(e, j[i], at);
                v.push_back(std::move(e));
            } catch (const ValueError& e) {
                detail::warn_at(at, std::string(e.what()) + "; skipped");
            } catch (const RecordRejected& e) {
                detail::warn_at(at, std::string(e.what()) + "; skipped");
            }
        }
    }
};

// A map as the parallel arrays "keys" and "values". Reading: pairs past the shorter
// array are dropped, a pair that cannot be read is skipped, a repeated key keeps its
// first value (each with a warning); an empty object is an empty map.
template <detail::IntMap M>
struct StoredCodec<M> {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static nlohmann::ordered_json write(const M& m) {
        nlohmann::ordered_json keys = nlohmann::ordered_json::array(), values = nlohmann::ordered_json::array();
        for (const auto& [k, v] : m) {
            keys.push_back(StoredCodec<K>::write(k));
            values.push_back(StoredCodec<V>::write(v));
        }
        return nlohmann::ordered_json{{"keys", std::move(keys)}, {"values", std::move(values)}};
    }
    static void read(M& m, const nlohmann::json& j, const std::string& path) {
        if (!j.is_object()) throw ValueError("expected an object with keys and values");
        m.clear();
        if (!j.contains("keys") && !j.contains("values")) return;
        const nlohmann::json& k = j.value("keys", nlohmann::json::array());
        const nlohmann::json& v = j.value("values", nlohmann::json::array());
        if (!k.is_array() || !v.is_array()) throw ValueError("keys and values must be arrays");
        if (k.size() != v.size()) detail::warn_at(path, "keys and values differ in length; the unmatched entries are skipped");
        const size_t n = std::min(k.size(), v.size());
        for (size_t i = 0; i < n; ++i) {
            K key{};
            V value{};
            try {
                StoredCodec<K>::read(key, k[i], path);
                StoredCodec<V>::read(value, v[i], path);
            } catch (const ValueError& e) {
                detail::warn_at(path, "entry " + std::to_string(i) + ": " + e.what() + "; skipped");
                continue;
            }
            if (!m.emplace(key, value).second)
                detail::warn_at(path, "a key appears twice (entry " + std::to_string(i) + "); the first is kept");
        }
    }
};

template <class R>
class RecordFields {
public:
    struct Field {
        std::string name;
        // Throws ValueError (the member keeps its default) or RecordRejected.
        std::function<void(R&, const nlohmann::json&, const std::string& path)> read;
        std::function<nlohmann::ordered_json(const R&)> write;
    };

    // The description of R, built once from R::describe.
    static const RecordFields& get() {
        static const RecordFields fields = [] {
            RecordFields f;
            R::describe(f);
            return f;
        }();
        return fields;
    }

    template <class V>
    RecordFields& add(const char* name, V R::*member) {
        return custom(
            name, [member](R& r, const nlohmann::json& j, const std::string& path) { StoredCodec<V>::read(r.*member, j, path); },
            [member](const R& r) { return StoredCodec<V>::write(r.*member); });
    }
    // A number (or an enumeration's number) with its range: out of it the value is
    // repaired with a warning, or the record rejected.
    template <class V, class N>
    RecordFields& add(const char* name, V R::*member, Range<N> range) {
        static_assert(std::is_same_v<V, N> || (std::is_enum_v<V> && std::is_same_v<std::underlying_type_t<V>, N>));
        return custom(
            name,
            [member, range](R& r, const nlohmann::json& j, const std::string& path) {
                N n{};
                StoredCodec<N>::read(n, j, path);
                RangeCheck c = check_range(n, range);
                if (c.rejected) throw RecordRejected(path + " " + c.message);
                if (!c.in_range) detail::warn_at(path, c.message);
                r.*member = static_cast<V>(n);
            },
            [member](const R& r) { return StoredCodec<V>::write(r.*member); });
    }
    // The fields of a member record, written at this record's own level.
    template <DescribedRecord S>
    RecordFields& embed(S R::*member) {
        for (const auto& f : RecordFields<S>::get().fields())
            custom(
                f.name.c_str(), [member, read = f.read](R& r, const nlohmann::json& j, const std::string& path) { read(r.*member, j, path); },
                [member, write = f.write](const R& r) { return write(r.*member); });
        return *this;
    }
    // A field read and written through functions (a value kept in another form).
    RecordFields& custom(const char* name, std::function<void(R&, const nlohmann::json&, const std::string&)> read,
                         std::function<nlohmann::ordered_json(const R&)> write) {
        fields_.push_back({name, std::move(read), std::move(write)});
        return *this;
    }

    const std::vector<Field>& fields() const { return fields_; }

    // Every field, in declared order.
    nlohmann::ordered_json write(const R& r) const {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const Field& f : fields_) j[f.name] = f.write(r);
        return j;
    }
    // Reads the members present into r (see the top of this file). Throws ValueError
    // when j is no object, RecordRejected when a value rejects the record.
    void read(R& r, const nlohmann::json& j, const std::string& path) const {
        if (!j.is_object()) throw ValueError("expected an object");
        for (const Field& f : fields_) {
            auto it = j.find(f.name);
            if (it == j.end()) continue;
            const std::string at = path.empty() ? f.name : path + "." + f.name;
            try {
                f.read(r, *it, at);
            } catch (const ValueError& e) {
                detail::warn_at(at, std::string(e.what()) + "; default kept");
            }
        }
    }

private:
    std::vector<Field> fields_;
};

// A described record inside another: an object of its fields.
template <DescribedRecord R>
struct StoredCodec<R> {
    static nlohmann::ordered_json write(const R& r) { return RecordFields<R>::get().write(r); }
    static void read(R& r, const nlohmann::json& j, const std::string& path) { RecordFields<R>::get().read(r, j, path); }
};

}  // namespace eng
