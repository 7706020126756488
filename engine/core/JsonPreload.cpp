/*
 * Reads a JSON file and the templates it leads to on one worker thread, and hands each result to
 * whoever asks for it by path. start() enters the first file in a shared map and launches the
 * worker, which works through a queue and enters further files as it discovers them. take() waits
 * for an entry, moves its value or error out and erases it. One mutex guards the map, and a
 * condition variable announces finished entries.
 */
#include "engine/core/JsonPreload.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"

namespace eng {

namespace {

// Present from the moment its file is queued; done separates a pending file from one whose value
// or error is filled in.
struct Entry {
    bool done = false;
    nlohmann::json value;
    std::exception_ptr error;
};

struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::map<std::string, Entry> files;  // by path, as the loaders spell it
    std::thread worker;
    ~State() {
        // Destroying a std::thread that is still joinable would terminate the program.
        if (worker.joinable()) worker.join();
    }
};

State& state() {
    static State s;
    return s;
}

// The templates a file names, in the order they appear.
void named_templates(const nlohmann::json& j, std::vector<std::string>& out) {
    static const std::string prefix = "template:";
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
    } else if (j.is_object()) {
        if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
        for (const auto& v : j) named_templates(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) named_templates(v, out);
    }
}

bool unsafe_name(const std::string& name) {
    return name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos;
}

void run(std::string first, std::string templates_dir) {
    State& s = state();
    std::deque<std::string> queue{std::move(first)};
    std::set<std::string> seen{queue.front()};
    while (!queue.empty()) {
        const std::string path = std::move(queue.front());
        queue.pop_front();
        Entry e;
        e.done = true;
        std::vector<std::string> names;
        try {
            e.value = read_json_file(path);
            named_templates(e.value, names);
        } catch (...) {
            e.error = std::current_exception();
        }
        for (const std::string& name : names) {
            if (unsafe_name(name)) continue;
            std::string file = templates_dir + "/" + name + ".json";
            std::error_code ec;
            // A template named twice, or templates naming each other, are queued once thanks to
            // seen. A name without a file gets no entry, so take() returns nothing for it.
            if (!std::filesystem::exists(file, ec) || !seen.insert(file).second) continue;
            {
                // Entered before the parent is marked done below, so a caller who takes the parent
                // and then asks for this template finds it and waits.
                std::lock_guard lock(s.mutex);
                s.files.try_emplace(file);  // asked for from now on
            }
            queue.push_back(std::move(file));
        }
        {
            std::lock_guard lock(s.mutex);
            if (auto it = s.files.find(path); it != s.files.end()) it->second = std::move(e);
        }
        s.ready.notify_all();
    }
}

thread_local bool in_worker = false;

}  // namespace

void JsonPreload::start(const std::string& file, const std::string& templates_dir) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // A finished thread stays joinable until clear() joins it, so until then a new start() does
    // nothing.
    if (s.worker.joinable()) return;
    s.files.try_emplace(file);
    s.worker = std::thread([file, templates_dir] {
        in_worker = true;
        run(file, templates_dir);
    });
}

void JsonPreload::start_scene(const std::string& name) {
    if (unsafe_name(name)) return;
    const std::string data = Application::data_path();
    start(data + "/scenes/" + name + ".json", data + "/templates");
}

std::optional<nlohmann::json> JsonPreload::take(const std::string& path) {
    // Without this the worker would find its own pending entry and wait for itself forever.
    if (in_worker) return std::nullopt;  // the worker's own reads
    State& s = state();
    std::unique_lock lock(s.mutex);
    auto it = s.files.find(path);
    if (it == s.files.end()) return std::nullopt;
    s.ready.wait(lock, [&] { return it->second.done; });
    Entry e = std::move(it->second);
    s.files.erase(it);
    lock.unlock();
    if (e.error) std::rethrow_exception(e.error);
    return std::move(e.value);
}

void JsonPreload::clear() {
    State& s = state();
    // Joined before locking, since the worker needs the mutex to finish.
    if (s.worker.joinable() && s.worker.get_id() != std::this_thread::get_id()) s.worker.join();
    std::lock_guard lock(s.mutex);
    s.files.clear();
}

}  // namespace eng
