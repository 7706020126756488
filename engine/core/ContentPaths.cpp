/*
 * Picks the content folder by testing candidates in turn and returns its paths through at, which
 * builds them without checking that they exist.
 */
#include "engine/core/ContentPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

namespace fs = std::filesystem;

bool ContentPaths::is_content_root(const std::string& root) {
    std::error_code ec;
    // With an error code, a missing or unreadable folder gives false instead of throwing.
    return !root.empty() && fs::is_directory(fs::path(root) / "data", ec) && fs::is_directory(fs::path(root) / "assets", ec);
}

std::string ContentPaths::executable_dir() {
    std::error_code ec;
    // On Linux this link points to the running program, whatever the working directory is.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    return exe.parent_path().string();
}

ContentPaths ContentPaths::at(const std::string& root) {
    std::error_code ec;
    // Resolves links and "..", so /opt/bin/../share/vexlo becomes /opt/share/vexlo; the end of the
    // path may be missing.
    fs::path r = fs::weakly_canonical(fs::path(root), ec);
    if (ec) r = fs::path(root);
    ContentPaths p;
    p.root = r.string();
    p.data_dir = (r / "data").string();
    p.assets_dir = (r / "assets").string();
    return p;
}

ContentPaths ContentPaths::find(const std::string& explicit_root) {
    if (!explicit_root.empty()) {
        // A folder asked for by name must work or fail: there is no fallback to another one.
        if (!is_content_root(explicit_root))
            throw DataError("--data " + explicit_root + ": not a content folder (it needs data/ and assets/)");
        return at(explicit_root);
    }
    // An empty variable counts as unset.
    if (const char* env = std::getenv("VEXLO_DATA_DIR"); env && *env) {
        if (is_content_root(env)) return at(env);
        log_warning(std::string("VEXLO_DATA_DIR=") + env + " holds no data/ and assets/; looking elsewhere");
    }
    if (std::string exe = executable_dir(); !exe.empty()) {
        if (is_content_root(exe)) return at(exe);
        std::string installed = (fs::path(exe) / ".." / "share" / "vexlo").string();
        if (is_content_root(installed)) return at(installed);
    }
    return at(VEXLO_SOURCE_DIR);
}

}  // namespace eng
