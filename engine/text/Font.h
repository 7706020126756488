#pragma once
// Font files by family name, found at run time: $VEXLO_FONT_DIR, <assets>/fonts,
// the Debian font folders, then a search of the system font folders.
//   "DejaVu Sans"          -> DejaVuSans.ttf       (Latin, Cyrillic)
//   "WenQuanYi Micro Hei"  -> wqy-microhei.ttc     (Chinese)
// A family may also be given as a file name ("DejaVuSans-Bold.ttf").
#include <string>
#include <vector>

namespace eng {

class Font {
public:
    // The file of a family; throws DataError naming the family and where it looked.
    static std::string find_file(const std::string& family);
    // "" when absent.
    static std::string try_find_file(const std::string& family);
    // The file name a family is stored under.
    static std::string file_name_of(const std::string& family);
    static std::vector<std::string> search_folders();
};

}  // namespace eng
