#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using eng::PrefsConfig;
using eng::PrefsStore;

namespace {

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_bytes(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vexlo-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        folder_ = root_ / "nested" / "folder";  // missing: the store creates it
    }
    void TearDown() override { fs::remove_all(root_); }

    PrefsConfig config(bool scramble = false) {
        PrefsConfig c;
        c.file_name = "save_data.dat";
        c.folder = folder_.string();
        c.scramble = scramble;
        c.secret = scramble ? "k3y-from-settings" : "";
        c.on_load_error = [this](const std::string& e) { errors_.push_back(e); };
        return c;
    }
    fs::path file() const { return folder_ / "save_data.dat"; }

    fs::path root_, folder_;
    std::vector<std::string> errors_;
};

TEST_F(PrefsStoreTest, RoundTripKeepsTypedValues) {
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble ? "scrambled" : "plain");
        fs::remove_all(root_ / "nested");
        {
            PrefsStore s;
            ASSERT_TRUE(s.open(config(scramble)));
            s.set_string("name", "Zoë \"the\" hero\n");
            s.set_int("coins", -2147483647 - 1);
            s.set_int("music_on", 1);
            s.set_float("volume", 0.1f);
            s.set_float("weird", INFINITY);
            s.set_string("gone", "x");
            s.remove("gone");
            s.save();
        }
        ASSERT_TRUE(fs::exists(file()));
        EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
        std::string raw = read_bytes(file());
        EXPECT_EQ(raw.find("coins") == std::string::npos, scramble);

        PrefsStore s;
        ASSERT_TRUE(s.open(config(scramble)));
        EXPECT_EQ(s.get_string("name"), "Zoë \"the\" hero\n");
        EXPECT_EQ(s.get_int("coins"), -2147483647 - 1);
        EXPECT_EQ(s.get_int("music_on"), 1);
        EXPECT_EQ(s.get_float("volume"), 0.1f);
        EXPECT_TRUE(std::isinf(s.get_float("weird")));
        EXPECT_FALSE(s.has("gone"));
        // A key of another type, or a missing one, reads as the default.
        EXPECT_EQ(s.get_int("name", 7), 7);
        EXPECT_EQ(s.get_string("coins", "d"), "d");
        EXPECT_EQ(s.get_float("missing", 2.5f), 2.5f);
        EXPECT_TRUE(errors_.empty());
    }
}

TEST_F(PrefsStoreTest, AutoSaveWritesOnEverySet) {
    PrefsConfig c = config();
    c.auto_save = true;
    PrefsStore s;
    ASSERT_TRUE(s.open(c));
    s.set_int("level", 3);
    PrefsStore other;
    ASSERT_TRUE(other.open(config()));
    EXPECT_EQ(other.get_int("level"), 3);
    s.remove("level");
    ASSERT_TRUE(other.open(config()));
    EXPECT_FALSE(other.has("level"));
}

TEST_F(PrefsStoreTest, CorruptFileIsReportedAndNeverOverwritten) {
    const std::vector<std::string> broken = {
        "{\"format\": \"vexlo-prefs\", \"values\": {\"a\": ",                 // cut short
        "{\"format\": \"vexlo-prefs\", \"values\": {\"a\": {\"t\": \"i\", \"v\": \"x\"}}}",  // wrong type
        "{\"something\": \"else\"}",                                           // not ours
        "VXPREFS-X1\n\x13\x22",                                                 // scrambled, no secret
    };
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes);
        errors_.clear();
        fs::create_directories(folder_);
        write_bytes(file(), bytes);
        PrefsConfig c = config();
        c.auto_save = true;
        PrefsStore s;
        EXPECT_FALSE(s.open(c));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("save_data.dat"), std::string::npos) << errors_[0];
        EXPECT_FALSE(s.load_error().empty());
        s.set_int("a", 1);  // automatic save must not replace the broken file
        EXPECT_THROW(s.save(), std::runtime_error);
        EXPECT_EQ(read_bytes(file()), bytes);
    }
}

TEST_F(PrefsStoreTest, SaveInterruptedBeforeRenameKeepsOldFile) {
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    s.set_int("best", 10);
    s.save();
    const std::string good = read_bytes(file());

    s.set_int("best", 99);
    s.before_rename = [] { throw std::runtime_error("power cut"); };
    EXPECT_THROW(s.save(), std::runtime_error);
    EXPECT_EQ(read_bytes(file()), good);
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));

    PrefsStore again;
    ASSERT_TRUE(again.open(config()));
    EXPECT_EQ(again.get_int("best"), 10);

    // The next save goes through.
    s.before_rename = nullptr;
    s.save();
    ASSERT_TRUE(again.open(config()));
    EXPECT_EQ(again.get_int("best"), 99);
}

TEST_F(PrefsStoreTest, SaveFailureIsAnError) {
    PrefsStore closed;
    EXPECT_THROW(closed.save(), std::runtime_error);

    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    s.set_int("x", 1);
    s.save();
    // The file's place is taken by a folder: rename cannot replace it.
    fs::remove(file());
    fs::create_directories(file() / "blocker");
    EXPECT_THROW(s.save(), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(file()));

    PrefsConfig bad = config(true);
    bad.secret.clear();
    PrefsStore t;
    EXPECT_FALSE(t.open(bad));
}

}  // namespace
