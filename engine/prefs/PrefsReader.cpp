#include "engine/prefs/PrefsReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace eng {
namespace {

using json = nlohmann::json;

// One scalar of an entry as read.
struct Scalar {
    enum class Kind { None, Null, Bool, Int, Unsigned, Float, String } kind = Kind::None;
    int64_t i = 0;
    uint64_t u = 0;
    double f = 0;
    std::string s;
};

// Walks the SAX events of {"format": ..., "values": {key: {"t": ..., "v": ...}, ...}}.
class Handler : public nlohmann::json_sax<json> {
public:
    explicit Handler(PrefsReader::Result& out) : out_(out) {}

    bool null() override { return scalar([](Scalar& s) { s.kind = Scalar::Kind::Null; }); }
    bool boolean(bool) override { return scalar([](Scalar& s) { s.kind = Scalar::Kind::Bool; }); }
    bool number_integer(number_integer_t v) override {
        if (depth_ == 1 && top_key_ == "version") return version(v);
        return scalar([v](Scalar& s) {
            s.kind = Scalar::Kind::Int;
            s.i = v;
        });
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (depth_ == 1 && top_key_ == "version") return version(v > 1000000 ? -1 : static_cast<int64_t>(v));
        return scalar([v](Scalar& s) {
            s.kind = Scalar::Kind::Unsigned;
            s.u = v;
        });
    }
    bool number_float(number_float_t v, const string_t& text) override {
        return scalar([v, &text](Scalar& s) {
            s.kind = Scalar::Kind::Float;
            s.f = v;
            s.s = text;  // read again as a float: the double may lie just beyond its range
        });
    }
    bool string(string_t& v) override {
        if (depth_ == 1 && top_key_ == "format") {
            format_ = v;
            return true;
        }
        return scalar([&v](Scalar& s) {
            s.kind = Scalar::Kind::String;
            s.s = std::move(v);
        });
    }
    bool binary(binary_t&) override { return scalar([](Scalar& s) { s.kind = Scalar::Kind::Null; }); }

    bool start_object(std::size_t) override {
        open_nested();
        if (depth_ == 1) saw_root_ = true;
        if (depth_ == 2 && top_key_ == "values") in_values_ = true;
        if (depth_ == 3 && in_values_) {
            t_.reset();
            v_.reset();
            entry_bad_.clear();
        }
        return true;
    }
    bool start_array(std::size_t) override {
        open_nested();
        if (depth_ == 1) root_not_object_ = true;
        if (depth_ == 3 && in_values_) {
            t_.reset();
            v_.reset();
            entry_bad_ = "is not a {type, value} pair";
        }
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ == 1) top_key_ = k;
        else if (depth_ == 2 && in_values_) {
            entry_key_ = k;
            entry_done_ = false;
        }
        else if (depth_ == 3 && in_values_) field_ = k;
        return true;
    }
    bool end_object() override { return close_nested(); }
    bool end_array() override { return close_nested(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        broken_ = true;
        broken_at_ = position;
        // An entry whose key was read is named (though its key may be what was damaged);
        // the gap after the last whole entry covers it.
        if (in_values_ && depth_ >= 2 && !entry_done_)
            out_.problems.push_back("entry '" + entry_key_ + "' is cut short or damaged; dropped");
        return false;
    }

    bool broken() const { return broken_; }
    std::size_t broken_at() const { return broken_at_; }
    // The key of the last entry read whole before the break ("" when none).
    const std::string& last_key() const { return whole_key_; }

    // Problems of the file as a whole, once the events are over.
    void finish() {
        if (broken_) return;
        if (!saw_root_ || root_not_object_) {
            out_.problems.push_back("not a preferences file");
        } else if (!saw_values_) {
            out_.problems.push_back("no values in the file");
        } else if (format_ != PrefsReader::kFormat) {
            out_.problems.push_back("the format mark is missing or wrong");
        }
        if (bad_version_) out_.problems.push_back("the format version is not a version number");
    }

private:
    bool version(int64_t v) {
        if (v >= 1 && v <= 1000000) out_.version = static_cast<int>(v);
        else bad_version_ = true;
        return true;
    }
    template <class F>
    bool scalar(F&& set) {
        if (depth_ == 2 && in_values_) {
            drop(entry_key_, "is not a {type, value} pair");
            entry_done_ = true;
            whole_key_ = entry_key_;
        } else if (depth_ == 3 && in_values_) {
            Scalar s;
            set(s);
            if (field_ == "t") t_ = std::move(s);
            else if (field_ == "v") v_ = std::move(s);
            else if (entry_bad_.empty()) entry_bad_ = "has an unknown member '" + field_ + "'";
        }
        return true;
    }
    void open_nested() {
        ++depth_;
        if (in_values_ && depth_ == 4 && entry_bad_.empty()) entry_bad_ = "holds a nested value";
    }
    bool close_nested() {
        if (depth_ == 3 && in_values_) {
            finish_entry();
            entry_done_ = true;
            whole_key_ = entry_key_;
        }
        if (depth_ == 2 && in_values_) {
            in_values_ = false;
            saw_values_ = true;
        }
        --depth_;
        return true;
    }
    void drop(const std::string& key, const std::string& why) {
        out_.problems.push_back("entry '" + key + "' " + why + "; dropped");
        out_.dropped.insert(key);
    }
    void finish_entry() {
        if (!entry_bad_.empty()) return drop(entry_key_, entry_bad_);
        if (!t_ || !v_) return drop(entry_key_, "has no type or no value");
        if (t_->kind != Scalar::Kind::String) return drop(entry_key_, "has a type that is not a name");
        const std::string& t = t_->s;
        const Scalar& v = *v_;
        if (t == "s") {
            if (v.kind != Scalar::Kind::String) return drop(entry_key_, "is a string entry without a string");
            out_.values[entry_key_] = std::move(v_->s);
        } else if (t == "i") {
            std::optional<int64_t> n;
            if (v.kind == Scalar::Kind::Int) n = v.i;
            else if (v.kind == Scalar::Kind::Unsigned && v.u <= static_cast<uint64_t>(INT64_MAX))
                n = static_cast<int64_t>(v.u);
            else if (v.kind != Scalar::Kind::Unsigned) return drop(entry_key_, "is an integer entry without an integer");
            if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
                return drop(entry_key_, "holds an integer beyond 32 bits");
            out_.values[entry_key_] = static_cast<int32_t>(*n);
        } else if (t == "f") {
            double d = 0;
            if (v.kind == Scalar::Kind::Float) {
                // The text as written: a float's shortest digits give that float back exactly.
                float f = 0;
                const char* end = v.s.data() + v.s.size();
                const auto r = std::from_chars(v.s.data(), end, f);
                if (r.ec != std::errc() || r.ptr != end || !std::isfinite(f))
                    return drop(entry_key_, "holds a number beyond the float range");
                out_.values[entry_key_] = f;
                return;
            }
            if (v.kind == Scalar::Kind::Int) d = static_cast<double>(v.i);
            else if (v.kind == Scalar::Kind::Unsigned) d = static_cast<double>(v.u);
            else if (v.kind == Scalar::Kind::String) return drop(entry_key_, "holds a non-finite float");
            else return drop(entry_key_, "is a float entry without a number");
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                return drop(entry_key_, "holds a number beyond the float range");
            out_.values[entry_key_] = static_cast<float>(d);
        } else {
            drop(entry_key_, "has an unknown type '" + t + "'");
        }
    }

    PrefsReader::Result& out_;
    int depth_ = 0;
    bool saw_root_ = false, root_not_object_ = false, in_values_ = false, saw_values_ = false, broken_ = false;
    bool bad_version_ = false;
    bool entry_done_ = true;  // the entry of entry_key_ is read whole (or none began)
    std::size_t broken_at_ = 0;
    std::string top_key_, entry_key_, whole_key_, field_, format_;
    std::optional<Scalar> t_, v_;
    std::string entry_bad_;
};

}  // namespace

namespace {

std::string trimmed(const std::string& line) {
    const size_t from = line.find_first_not_of(" \t\r");
    if (from == std::string::npos) return {};
    size_t to = line.find_last_not_of(" \t\r");
    if (line[to] == ',') to = line.find_last_not_of(" \t\r", to - 1);
    return to == std::string::npos || to < from ? std::string() : line.substr(from, to - from + 1);
}

// The entries on the lines after the one where the text broke, each line read alone.
void read_lines_after(std::istream& in, const Handler& stream, PrefsReader::Result& out) {
    const std::size_t broken_at = stream.broken_at();
    const std::string& last_key = stream.last_key();
    // The broken character's offset; the lines after its line are read alone.
    const std::size_t b = broken_at > 0 ? broken_at - 1 : 0;
    in.clear();
    in.seekg(0);
    if (!in) {
        out.gaps.push_back({last_key, ""});
        out.problems.push_back("the file is broken or cut short at byte " + std::to_string(b) + "; what follows is lost");
        return;
    }
    std::size_t offset = 0;
    std::string line;
    std::string gap_after = last_key;
    bool in_gap = true;
    bool lines_after = false;
    int damaged_lines = 1;
    auto close_gap = [&](const std::string& before) {
        if (in_gap) out.gaps.push_back({gap_after, before});
        in_gap = false;
    };
    // Reads one line as one entry; false when it holds no single known entry (or, with
    // good_only, no single good one).
    auto take_line = [&](const std::string& entry, bool good_only) {
        PrefsReader::Result one;
        Handler h(one);
        const std::string text = std::string("{\"format\": \"") + PrefsReader::kFormat + "\", \"values\": {" + entry + "}}";
        json::sax_parse(text, &h, json::input_format_t::json, true, false);
        // A line whose one entry is known, whole or dropped by name; anything else is damaged.
        if (one.values.size() + one.dropped.size() != 1 || (good_only && one.values.empty())) return false;
        const std::string key = one.values.empty() ? *one.dropped.begin() : one.values.begin()->first;
        close_gap(key);
        for (auto& p : one.problems) out.problems.push_back(std::move(p));
        out.dropped.insert(one.dropped.begin(), one.dropped.end());
        for (auto& [k, v] : one.values) out.values.insert_or_assign(k, std::move(v));
        gap_after = key;
        return true;
    };
    while (std::getline(in, line)) {
        const std::size_t start = offset;
        offset += line.size() + 1;
        if (start + line.size() < b) continue;  // read by the stream
        if (start <= b) {
            if (trimmed(line).rfind('}', 0) == 0) {
                lines_after = true;  // the end of the file: every entry came before it
                in_gap = false;
                continue;
            }
            // The broken line lost an entry unless what comes before the break is nothing
            // or the entry read whole, and what comes after it is nothing or a whole entry
            // (a damaged separator); the header line holds no entry.
            const std::string head = trimmed(line.substr(0, b - start));
            const std::string rest = b - start + 1 < line.size() ? trimmed(line.substr(b - start + 1)) : std::string();
            const std::string quoted = nlohmann::json(last_key).dump() + ":";
            in_gap = start > 0 && !head.empty() && (last_key.empty() || head.rfind(quoted, 0) != 0);
            if (!rest.empty() && start > 0) {
                if (take_line(rest, true)) lines_after = true;
                else if (head.empty()) in_gap = true;  // the entry itself, broken at its start
            }
            continue;
        }
        lines_after = true;
        const std::string entry = trimmed(line);
        if (entry.empty()) continue;
        if (entry == "}}" || entry == "}") break;
        if (!take_line(entry, false)) {
            ++damaged_lines;
            in_gap = true;
        }
    }
    if (!lines_after) in_gap = true;  // cut short, or all on one line: the rest is lost
    close_gap("");
    out.problems.push_back("the text is damaged at byte " + std::to_string(b) + "; " +
                           std::to_string(damaged_lines) + (damaged_lines == 1 ? " line" : " lines") +
                           " of it could not be read");
}

}  // namespace

PrefsReader::Result PrefsReader::read(std::istream& in) {
    Result out;
    Handler h(out);
    json::sax_parse(in, &h, json::input_format_t::json, true, false);
    h.finish();
    if (h.broken()) read_lines_after(in, h, out);
    return out;
}

}  // namespace eng
