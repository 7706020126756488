#pragma once
// Where the game's design data and assets are found at run time. A content folder
// holds `data/` and `assets/`. Looked up in this order:
//   the folder given on the command line (--data),
//   $VEXLO_DATA_DIR,
//   the folder holding the program, then ../share/vexlo from it (an installed copy),
//   the source tree the program was built from (for developers).
#include <string>

namespace eng {

class ContentPaths {
public:
    std::string root;
    std::string data_dir;
    std::string assets_dir;

    // Throws DataError when `explicit_root` is given but holds no data/ and assets/.
    // A $VEXLO_DATA_DIR that holds neither is logged and skipped.
    static ContentPaths find(const std::string& explicit_root = "");
    // True when `root` holds data/ and assets/.
    static bool is_content_root(const std::string& root);
    // The folder holding the running program; "" when it cannot be told.
    static std::string executable_dir();

private:
    static ContentPaths at(const std::string& root);
};

}  // namespace eng
