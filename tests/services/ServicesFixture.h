#pragma once
// The controller spine with a local game service in a folder of its own beside the
// data folder, and helpers that write and read the data folder's files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "control/SpineFixture.h"
#include "engine/gameservice/LocalGameService.h"
#include "engine/prefs/PrefsWriter.h"
#include "services/ServiceWrapper.h"

namespace vexlo::testing {

class ServicesFixture : public SpineFixture {
public:
    // The bytes of a save file holding the play time and one marker value.
    static std::string save_text(float total_time, const std::string& marker) {
        eng::PrefsSnapshot snap;
        snap.push_back(std::make_shared<const eng::PrefsEntry>(eng::PrefsEntry{"marker", marker}));
        snap.push_back(std::make_shared<const eng::PrefsEntry>(eng::PrefsEntry{"totalTime", total_time}));
        return eng::PrefsWriter::serialize(snap);
    }
    static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

protected:
    void SetUp() override {
        SpineFixture::SetUp();
        cloud_dir = dir.parent_path() / (dir.filename().string() + "_cloud");
        start_service(eng::GameServiceSettings{});
    }
    void TearDown() override {
        service.reset();
        SpineFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(cloud_dir, ec);
    }
    void start_service(eng::GameServiceSettings s) {
        service = std::make_shared<eng::LocalGameService>(cloud_dir.string(), s);
        ServiceWrapper::GameService = service;
    }
    eng::LocalSavedGames& games() { return *service->saved_games(); }

    void write_local(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read_local(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool local_exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    std::string cloud_text(const std::string& name) {
        auto b = games().stored_bytes(name);
        return b ? std::string(b->begin(), b->end()) : std::string("<none>");
    }

    std::filesystem::path cloud_dir;
    std::shared_ptr<eng::LocalGameService> service;
};

}  // namespace vexlo::testing
