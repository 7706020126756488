#pragma once
// Reads a preferences file entry by entry, as a stream: an entry that is not a
// well-formed {type, value} pair, an integer beyond 32 bits or a number beyond the
// float range is dropped with a problem naming its key, and every other entry is kept.
// Where the text itself is broken, the entries after it are still read line by line
// (the writer puts one entry on each line), so damage costs the entries on its line;
// what could not be named is given as a gap between the keys around it (the writer
// writes keys in order). A file cut short keeps the entries read before the cut.
// Memory: the values read and one line, never the whole text.
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/PrefsValue.h"

namespace eng {

class PrefsReader {
public:
    // Entries lost whose keys are unknown: between two keys ("" is the file's start or end).
    struct Gap {
        std::string after, before;
        bool holds(const std::string& key) const {
            return (after.empty() || key > after) && (before.empty() || key < before);
        }
    };
    struct Result {
        std::map<std::string, PrefsValue> values;
        // One line per problem found; empty for a sound file.
        std::vector<std::string> problems;
        // Keys of the entries dropped, and the gaps where unnamed entries were lost.
        std::set<std::string> dropped;
        std::vector<Gap> gaps;
        // The file's format version; 0 when the file gives none.
        int version = 0;
    };
    // Rewinds `in` to read past broken text; a stream that cannot seek keeps what came
    // before the break.
    static Result read(std::istream& in);

    static constexpr const char* kFormat = "vexlo-prefs";
    // The version this build writes; a file of a later one is not ours to write over.
    static constexpr int kVersion = 1;
};

}  // namespace eng
