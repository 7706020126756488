#pragma once
// Files read and parsed on a worker thread ahead of their use: a program's first scene
// and the templates it names, while its window opens. read_json_file takes a file read
// ahead instead of reading it again (the same value, or the same error).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class JsonPreload {
public:
    // Starts reading `file` and, one after the other, every template it names and they
    // name in turn ("template:Name" or {"template": "Name"}) that exists in
    // `templates_dir` as Name.json. A second call while one runs is ignored.
    static void start(const std::string& file, const std::string& templates_dir);
    // start() for the scene `name` of the engine's data folder.
    static void start_scene(const std::string& name);
    // The parsed file when it was read ahead (waiting for it if it is still being read),
    // then forgotten; nothing when it was not. Throws the error reading it threw.
    static std::optional<nlohmann::json> take(const std::string& path);
    // Waits for the worker and forgets every file not taken.
    static void clear();
};

}  // namespace eng
