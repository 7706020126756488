/*
 * Loads the services' settings from a JSON file and holds the one set in use. Load starts from the
 * defaults and replaces a value only when its entry passes the check, so a bad entry costs just
 * itself. The first Current after the start or after Reset loads from DefaultPath, while Set puts
 * given settings in place without reading a file.
 */
#include "services/ServiceSettings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/ContentPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vexlo {

namespace {
// Empty means that nothing has been loaded or set yet; Reset brings this state back.
std::optional<ServiceSettings>& current_settings() {
    static std::optional<ServiceSettings> s;
    return s;
}

void warn(const std::string& path, const std::string& what) { eng::log_warning(path + ": " + what); }
}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& path) {
    ServiceSettings s;
    std::ifstream in(path);
    if (!in) {
        warn(path, "cannot be read; the services use their defaults");
        return s;
    }
    // With exceptions turned off, broken text gives a discarded value, which is not an object and
    // so ends in the check below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        warn(path, "is not a JSON object; the services use their defaults");
        return s;
    }
    // Another version is only logged; the entries are still read.
    if (j.value("version", 0) != DataVersion) warn(path, "version is not " + std::to_string(DataVersion));
    if (auto it = j.find("review_url"); it != j.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) s.review_url = *it;
        else warn(path, "review_url: expected a text");
    }
    if (auto it = j.find("sign_in_timeout_seconds"); it != j.end()) {
        if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() > 0.0)
            s.sign_in_timeout_seconds = it->get<float>();
        else warn(path, "sign_in_timeout_seconds: expected a positive number");
    }
    if (auto it = j.find("achievement_ids"); it != j.end()) {
        if (!it->is_object()) warn(path, "achievement_ids: expected an object");
        else
            for (auto& [key, id] : it->items()) {
                if (id.is_string() && !id.get<std::string>().empty()) s.achievement_ids[key] = id;
                else warn(path, "achievement_ids." + key + ": expected a text");
            }
    }
    return s;
}

std::string ServiceSettings::DefaultPath() {
    std::string data;
    // A running engine's data path comes first; without an engine, or when that path is empty, the
    // folder is searched for.
    if (eng::Engine::current()) data = eng::Application::data_path();
    if (data.empty()) data = eng::ContentPaths::find().data_dir;
    return data + "/services/services.json";
}

const ServiceSettings& ServiceSettings::Current() {
    auto& s = current_settings();
    if (!s) s = Load(DefaultPath());
    // The reference points into the shared slot: Set changes what it shows, and it must not be
    // used after Reset.
    return *s;
}

void ServiceSettings::Set(const ServiceSettings& settings) { current_settings() = settings; }
void ServiceSettings::Reset() { current_settings().reset(); }

}  // namespace vexlo
