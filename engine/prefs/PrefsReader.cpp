#include "engine/prefs/PrefsReader.h"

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
        return scalar([v](Scalar& s) {
            s.kind = Scalar::Kind::Int;
            s.i = v;
        });
    }
    bool number_unsigned(number_unsigned_t v) override {
        return scalar([v](Scalar& s) {
            s.kind = Scalar::Kind::Unsigned;
            s.u = v;
        });
    }
    bool number_float(number_float_t v, const string_t&) override {
        return scalar([v](Scalar& s) {
            s.kind = Scalar::Kind::Float;
            s.f = v;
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
        else if (depth_ == 2 && in_values_) entry_key_ = k;
        else if (depth_ == 3 && in_values_) field_ = k;
        return true;
    }
    bool end_object() override { return close_nested(); }
    bool end_array() override { return close_nested(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (depth_ >= 3 && in_values_)
            out_.problems.push_back("entry '" + entry_key_ + "' is cut short; dropped");
        out_.problems.push_back("the file is broken or cut short at byte " + std::to_string(position) +
                                "; what follows is lost");
        broken_ = true;
        return false;
    }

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
    }

private:
    template <class F>
    bool scalar(F&& set) {
        if (depth_ == 2 && in_values_) {
            drop(entry_key_, "is not a {type, value} pair");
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
        if (depth_ == 3 && in_values_) finish_entry();
        if (depth_ == 2 && in_values_) {
            in_values_ = false;
            saw_values_ = true;
        }
        --depth_;
        return true;
    }
    void drop(const std::string& key, const std::string& why) {
        out_.problems.push_back("entry '" + key + "' " + why + "; dropped");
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
            if (v.kind == Scalar::Kind::Float) d = v.f;
            else if (v.kind == Scalar::Kind::Int) d = static_cast<double>(v.i);
            else if (v.kind == Scalar::Kind::Unsigned) d = static_cast<double>(v.u);
            else if (v.kind == Scalar::Kind::String) return drop(entry_key_, "holds a non-finite float");
            else return drop(entry_key_, "is a float entry without a number");
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                return drop(entry_key_, "holds a non-finite float");
            out_.values[entry_key_] = static_cast<float>(d);
        } else {
            drop(entry_key_, "has an unknown type '" + t + "'");
        }
    }

    PrefsReader::Result& out_;
    int depth_ = 0;
    bool saw_root_ = false, root_not_object_ = false, in_values_ = false, saw_values_ = false, broken_ = false;
    std::string top_key_, entry_key_, field_, format_;
    std::optional<Scalar> t_, v_;
    std::string entry_bad_;
};

}  // namespace

PrefsReader::Result PrefsReader::read(std::istream& in) {
    Result out;
    Handler h(out);
    json::sax_parse(in, &h, json::input_format_t::json, true, false);
    h.finish();
    return out;
}

}  // namespace eng
