#pragma once
// A number in a JSON text too large for any number type (1e999): nlohmann's parser
// stops there with no word of where. These readers name its field, and can read it as
// null and list it, so that a caller skips only what holds it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct JsonOverflow {
    std::vector<std::string> path;  // keys and "[i]" indices from the top
    std::string text;               // the number as written
    std::string field() const;      // "heroes[0].max_hp"
};

// Parses JSON text read from `file`; throws DataError naming the file (and the field
// of a number too large to hold). With `overflows`, such numbers read as null instead
// and are listed there.
nlohmann::json parse_json_text(std::string text, const std::string& file, std::vector<JsonOverflow>* overflows);
// Reads and parses a JSON file so, listing its overflowing numbers.
nlohmann::json read_json_file(const std::string& path, std::vector<JsonOverflow>& overflows);

}  // namespace eng
