/*
 * Turns a font family into a file on disk. The family is first mapped to a file name, then looked
 * up in a short ordered list of folders, and only when that fails in the system font trees. Hits
 * are remembered for the whole process under one lock, which also covers the search, so threads
 * asking at the same time wait for each other. try_find_file answers an empty string for a miss,
 * and find_file turns that into an error.
 */
#include "engine/text/Font.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace eng {

namespace fs = std::filesystem;

std::string Font::file_name_of(const std::string& family) {
    static const std::map<std::string, std::string> known = {
        {"DejaVu Sans", "DejaVuSans.ttf"},
        {"DejaVuSans", "DejaVuSans.ttf"},
        {"DejaVu Sans Bold", "DejaVuSans-Bold.ttf"},
        {"WenQuanYi Micro Hei", "wqy-microhei.ttc"},
        {"wqy-microhei", "wqy-microhei.ttc"},
    };
    auto it = known.find(family);
    // A family not in the table is taken as a file name itself, which is how "DejaVuSans-Bold.ttf"
    // works directly.
    return it != known.end() ? it->second : family;
}

std::vector<std::string> Font::search_folders() {
    std::vector<std::string> dirs;
    // The order is the priority: a file in the environment's folder wins over one of the same name
    // in the assets or the system. The assets folder is left out while no engine exists.
    if (const char* d = std::getenv("VEXLO_FONT_DIR"); d && *d) dirs.push_back(d);
    if (Engine* e = Engine::current()) dirs.push_back(e->config().assets_dir + "/fonts");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    dirs.push_back("/usr/share/fonts/truetype/wqy");
    return dirs;
}

std::string Font::try_find_file(const std::string& family) {
    static std::mutex m;
    static std::map<std::string, std::string> found;
    std::lock_guard lock(m);
    if (auto it = found.find(family); it != found.end()) return it->second;
    const std::string file = file_name_of(family);
    // A family is a plain file name, never a path.
    if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos) return "";
    // With an error code the filesystem calls report an unreadable folder instead of throwing, and
    // the search moves on.
    std::error_code ec;
    std::string result;
    for (auto& d : search_folders()) {
        fs::path p = fs::path(d) / file;
        if (fs::is_regular_file(p, ec)) {
            result = p.string();
            break;
        }
    }
    if (result.empty()) {
        std::vector<std::string> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
        if (const char* h = std::getenv("HOME"); h && *h) roots.push_back(std::string(h) + "/.local/share/fonts");
        for (auto& r : roots) {
            if (!fs::is_directory(r, ec)) continue;
            // An error while walking ends this root only; the next root is still tried.
            for (auto it = fs::recursive_directory_iterator(r, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                // The whole file name must match, including case and extension.
                if (it->path().filename() == file && it->is_regular_file(ec)) {
                    result = it->path().string();
                    break;
                }
            }
            if (!result.empty()) break;
        }
    }
    // Only hits are kept, so a font installed while the program runs can still be found by a later
    // call. The price is a full search for each repeated miss.
    if (!result.empty()) found[family] = result;
    return result;
}

std::string Font::find_file(const std::string& family) {
    std::string f = try_find_file(family);
    if (!f.empty()) return f;
    std::string where;
    // The folder list is built again just for the message, so it names the places in the order
    // they were tried.
    for (auto& d : search_folders()) where += (where.empty() ? "" : ", ") + d;
    throw DataError("font '" + family + "' not found: no " + file_name_of(family) + " in " + where +
                    " or /usr/share/fonts (install fonts-dejavu-core and fonts-wqy-microhei: tools/setup.sh)");
}

}  // namespace eng
