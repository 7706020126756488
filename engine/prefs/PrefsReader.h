#pragma once
// Reads a preferences file entry by entry, as a stream: an entry that is not a
// well-formed {type, value} pair, an integer beyond 32 bits or a non-finite float is
// dropped with a problem naming its key, and every other entry is kept. A file cut
// short keeps the entries read before the cut. Memory: the values read, never the
// whole text.
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/PrefsValue.h"

namespace eng {

class PrefsReader {
public:
    struct Result {
        std::map<std::string, PrefsValue> values;
        // One line per problem found; empty for a sound file.
        std::vector<std::string> problems;
    };
    static Result read(std::istream& in);

    static constexpr const char* kFormat = "vexlo-prefs";
};

}  // namespace eng
