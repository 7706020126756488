/*
 * Parses JSON and copes with numbers too large for any number type. When nlohmann::json reports
 * out_of_range, parse_json_text runs a second, SAX pass with JsonPathTracker to learn the number's
 * field and position. If the caller passed a list, the number is recorded there, replaced by null
 * in the text, and the parse starts over; without a list it becomes a DataError.
 */
#include "engine/core/JsonOverflow.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Registry.h"

namespace eng {

namespace {

// Follows where a parse is, to name the field of a number that overflows.
class JsonPathTracker : public nlohmann::json_sax<nlohmann::json> {
public:
    struct Level {
        bool array;
        std::string key;
        size_t index = 0;
    };
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        levels_.push_back({false, {}, 0});
        return true;
    }
    bool start_array(std::size_t) override {
        levels_.push_back({true, {}, 0});
        return true;
    }
    bool key(string_t& k) override {
        levels_.back().key = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        // 406 is the library's id for number overflow. Other errors leave overflow_ empty, and the
        // caller then reports the library's own message.
        if (e.id == 406) {
            overflow_ = JsonOverflow{{}, token};
            // For {"a": [1, 1e999]} the levels are key "a" and index 1, so the path is "a", "[1]"
            // and field() gives "a[1]".
            for (const Level& l : levels_) overflow_->path.push_back(l.array ? "[" + std::to_string(l.index) + "]" : l.key);
            end_ = position;
        }
        return false;
    }
    std::optional<JsonOverflow> overflow_;
    size_t end_ = 0;  // just past the overflowing number

private:
    bool value() {
        // Counts finished elements, so the index names the element being parsed.
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return true;
    }
    bool close() {
        levels_.pop_back();
        // A closed container is itself a value, and counts as an element if an array encloses it.
        return value();
    }
    std::vector<Level> levels_;
};

}  // namespace

std::string JsonOverflow::field() const {
    std::string out;
    for (const std::string& p : path) out += (out.empty() || p[0] == '[' ? "" : ".") + p;
    return out;
}

nlohmann::json parse_json_text(std::string text, const std::string& file, std::vector<JsonOverflow>* overflows) {
    for (;;) {
        try {
            return nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw DataError(file + ": invalid JSON: " + e.what());
        } catch (const nlohmann::json::out_of_range& e) {
            // A number beyond every number type: find its field.
            JsonPathTracker where;
            nlohmann::json::sax_parse(text, &where);
            if (!where.overflow_) throw DataError(file + ": invalid JSON: " + e.what());
            const JsonOverflow& o = *where.overflow_;
            const std::string field = o.field();
            // Searches backwards from the end of the number, so an equal text later in the file is
            // not picked.
            const size_t at = where.end_ >= o.text.size() ? text.rfind(o.text, where.end_) : std::string::npos;
            if (!overflows || at == std::string::npos)
                throw DataError(file + ": " + (field.empty() ? std::string("root") : field) + ": number overflow ('" +
                                o.text + "')");
            // Each round takes one overflowing number out of the text, so the loop ends.
            text.replace(at, o.text.size(), "null");
            overflows->push_back(o);
        }
    }
}

nlohmann::json read_json_file(const std::string& path, std::vector<JsonOverflow>& overflows) {
    std::ifstream in(path);
    if (!in) throw DataError(path + ": file not found or unreadable");
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_json_text(ss.str(), path, &overflows);
}

}  // namespace eng
