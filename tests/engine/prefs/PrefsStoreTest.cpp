/*
 * Drives a PrefsStore against real files in a temporary folder made for each test. The usual path
 * is to open a store, set values, save, give the file up, then open another store and check what
 * reached the disk. A store holds its file from open() until close() or destruction, so one
 * store's scope ends or it is closed before the next one opens. Damage tests write raw bytes first
 * and compare them afterwards, to show which calls leave the file untouched. Load problems arrive
 * through the callback set in config() and gather in errors_.
 */
#include "engine/prefs/PrefsStore.h"
#include "support/FileSizeLimit.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using eng::PrefsConfig;
using eng::PrefsStore;

namespace {

// Binary mode keeps the bytes as they are, which the exact comparisons rely on. A missing file
// reads as an empty string, the same as an empty file.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content, zero bytes included, and the stream is closed on return, so a store
// can read the file straight away. The parent folder must exist: a failed open is not reported
// here.
void write_bytes(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal. If it fails, the assertion keeps the test body from running.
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
        // The callback captures the fixture, so a store made from this config must not outlive the
        // test. It appends, which is why tests that loop over cases clear errors_ first.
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
        // Without this the scrambled pass would find the file that the plain pass left behind.
        fs::remove_all(root_ / "nested");
        {
            PrefsStore s;
            ASSERT_TRUE(s.open(config(scramble)));
            s.set_string("name", "Zoë \"the\" hero\n");
            // The smallest 32-bit integer, written as a subtraction because 2147483648 does not
            // fit an int before the minus sign is applied.
            s.set_int("coins", -2147483647 - 1);
            s.set_int("music_on", 1);
            s.set_float("volume", 0.1f);
            s.set_float("weird", 1.5f);
            s.set_float("weird", INFINITY);  // refused: keeps 1.5
            s.set_string("gone", "x");
            s.remove("gone");
            s.save();
        }
        ASSERT_TRUE(fs::exists(file()));
        // Once the store is gone the lock file alone may remain here; a leftover temporary file
        // would fail the check.
        for (const auto& e : fs::directory_iterator(folder_ / ".store"))
            EXPECT_EQ(e.path().filename(), "save_data.dat.lock");
        std::string raw = read_bytes(file());
        // One check serves both passes: the plain file must contain the key (false == false), the
        // scrambled one must not (true == true).
        EXPECT_EQ(raw.find("coins") == std::string::npos, scramble);

        PrefsStore s;
        ASSERT_TRUE(s.open(config(scramble)));
        EXPECT_EQ(s.get_string("name"), "Zoë \"the\" hero\n");
        EXPECT_EQ(s.get_int("coins"), -2147483647 - 1);
        EXPECT_EQ(s.get_int("music_on"), 1);
        EXPECT_EQ(s.get_float("volume"), 0.1f);
        EXPECT_EQ(s.get_float("weird"), 1.5f);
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
    // save() is not called on this store: with auto_save on, the value has to reach the disk
    // without it.
    s.set_int("level", 3);
    s.close();  // one store at a time holds the file
    PrefsStore other;
    ASSERT_TRUE(other.open(config()));
    EXPECT_EQ(other.get_int("level"), 3);
    other.close();
    ASSERT_TRUE(s.open(c));
    s.remove("level");
    s.close();
    ASSERT_TRUE(other.open(config()));
    // This store held level 3 from its first open, so the check also shows that opening again
    // reads the file afresh instead of keeping old values.
    EXPECT_FALSE(other.has("level"));
}

// Leaves two braces open, the file's and that of "values". A case ends with "}}" to close them, or
// leaves them out to imitate a file cut short.
const std::string kHead = "{\"format\": \"vexlo-prefs\", \"version\": 1, \"values\": {";
// Two sound entries with no comma at either end, so a case can put its bad entry before or after
// them.
const std::string kGood = "\"gold\": {\"t\": \"i\", \"v\": 120}, \"lang\": {\"t\": \"s\", \"v\": \"it\"}";

// Each case is loaded, checked, refused for writing, backed up and then saved, so it covers the
// whole way from a damaged file back to a sound one.
TEST_F(PrefsStoreTest, BrokenEntriesAreDroppedByNameAndTheRestKept) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string dropped;  // the key a problem names ("" when none is named)
        bool keeps_good;      // gold and lang survive
    };
    // The bad entry comes before the good ones in some cases and after them in others, so reading
    // must be able to go on past it. The numeric cases sit outside what the type holds:
    // -2147483649 is one below the smallest 32-bit integer, and 1e39 is above the largest float,
    // about 3.4e38.
    const std::vector<Case> cases = {
        {"wrong shape", kHead + kGood + ", \"bad\": [1, 2]}}", "bad", true},
        {"bare value", kHead + "\"bad\": 5, " + kGood + "}}", "bad", true},
        {"no type", kHead + kGood + ", \"bad\": {\"v\": 1}}}", "bad", true},
        {"nested value", kHead + "\"bad\": {\"t\": \"i\", \"v\": {\"x\": 1}}, " + kGood + "}}", "bad", true},
        {"extra member", kHead + kGood + ", \"bad\": {\"t\": \"i\", \"v\": 1, \"w\": 2}}}", "bad", true},
        {"unknown type", kHead + kGood + ", \"bad\": {\"t\": \"q\", \"v\": 1}}}", "bad", true},
        {"text in an integer", kHead + kGood + ", \"bad\": {\"t\": \"i\", \"v\": \"12\"}}}", "bad", true},
        {"integer of 1e12", kHead + kGood + ", \"bad\": {\"t\": \"i\", \"v\": 1000000000000}}}", "bad", true},
        {"integer below 32 bits", kHead + kGood + ", \"bad\": {\"t\": \"i\", \"v\": -2147483649}}}", "bad", true},
        {"fraction in an integer", kHead + kGood + ", \"bad\": {\"t\": \"i\", \"v\": 1.5}}}", "bad", true},
        {"nan float", kHead + kGood + ", \"totalTime\": {\"t\": \"f\", \"v\": \"nan\"}}}", "totalTime", true},
        {"infinite float", kHead + kGood + ", \"totalTime\": {\"t\": \"f\", \"v\": \"-inf\"}}}", "totalTime", true},
        {"float beyond range", kHead + kGood + ", \"totalTime\": {\"t\": \"f\", \"v\": 1e39}}}", "totalTime", true},
        {"cut inside an entry", kHead + kGood + ", \"bad\": {\"t\": \"i\", \"v", "bad", true},
        {"cut after an entry", kHead + kGood + ",", "", true},
        {"empty", "", "", false},
        {"garbage", "\x01garbage", "", false},
        {"not ours", "{\"something\": \"else\"}", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        fs::create_directories(folder_);
        write_bytes(file(), c.bytes);
        PrefsConfig cfg = config();
        // With auto_save on, the set_int below would write by itself if damage did not hold it
        // back. The byte comparison after it therefore covers the set as well as both save calls.
        cfg.auto_save = true;
        PrefsStore s;
        // Damage does not make open() fail, even for an empty file or garbage: the store opens
        // with whatever could be read.
        ASSERT_TRUE(s.open(cfg));
        EXPECT_TRUE(s.damaged());
        ASSERT_EQ(errors_.size(), 1u);  // told once
        EXPECT_NE(errors_[0].find("save_data.dat"), std::string::npos) << errors_[0];
        if (!c.dropped.empty()) {
            bool named = false;
            // The quotes are part of the search, so the key has to be named as a whole and not
            // merely occur inside another word.
            for (const std::string& p : s.load_problems()) named |= p.find("'" + c.dropped + "'") != std::string::npos;
            EXPECT_TRUE(named) << s.load_error();
            EXPECT_FALSE(s.has(c.dropped));
        }
        // The default of -1 tells a lost entry from the stored 120.
        EXPECT_EQ(s.get_int("gold", -1), c.keeps_good ? 120 : -1);
        EXPECT_EQ(s.get_string("lang"), c.keeps_good ? "it" : "");

        // Nothing goes over the damaged file until it is backed up.
        s.set_int("new", 1);
        EXPECT_THROW(s.save(), std::runtime_error);
        EXPECT_THROW(s.save_async(), std::runtime_error);
        EXPECT_EQ(read_bytes(file()), c.bytes);
        // The copy is what lifts the block: it returns the path it used and clears damaged(),
        // after which save() is accepted.
        const std::string backup = s.backup_copy((root_ / "backup").string());
        EXPECT_EQ(read_bytes(backup), c.bytes);
        EXPECT_FALSE(s.damaged());
        s.save();
        s.close();

        PrefsStore again;
        ASSERT_TRUE(again.open(config()));
        EXPECT_FALSE(again.damaged());
        EXPECT_EQ(again.get_int("new"), 1);
        EXPECT_EQ(again.get_int("gold", -1), c.keeps_good ? 120 : -1);
        again.close();
        // Frees the name, so the next case's backup does not get a numbered one.
        fs::remove(backup);
    }
}

// A type mismatch on reading is neither damage nor a conversion: the text "7" does not become 7,
// and the integer 3 does not become 3.0. The caller gets the default, and the entry must survive a
// save made for another key.
TEST_F(PrefsStoreTest, AnEntryReadAsAnotherTypeStaysStored) {
    fs::create_directories(folder_);
    write_bytes(file(), kHead + "\"count\": {\"t\": \"s\", \"v\": \"7\"}, \"ratio\": {\"t\": \"i\", \"v\": 3}}}");
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(config()));
        EXPECT_FALSE(s.damaged());
        EXPECT_EQ(s.get_int("count", 4), 4);
        EXPECT_EQ(s.get_float("ratio", 0.5f), 0.5f);
        s.set_int("other", 1);
        // This rewrites the file, the moment at which entries that could not be read as asked
        // might get lost.
        s.save();
    }
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    EXPECT_EQ(s.get_string("count"), "7");
    EXPECT_EQ(s.get_int("ratio"), 3);
    s.set_int("count", 9);  // written on purpose: now an integer
    EXPECT_EQ(s.get_int("count"), 9);
}

TEST_F(PrefsStoreTest, OnlyARegularFileIsReadAndAnythingElseIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "folder"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        fs::remove_all(root_ / "nested");
        fs::create_directories(folder_);
        c.make(file());
        PrefsStore s;
        EXPECT_FALSE(s.open(config()));  // returns at once: a pipe is not waited on
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(c.kind), std::string::npos) << errors_[0];
        // Setting a value is still accepted after a failed open; the refusal comes from save().
        s.set_int("x", 1);
        EXPECT_THROW(s.save(), std::runtime_error);
        EXPECT_THROW(s.backup_copy((root_ / "backup").string()), std::runtime_error);
        // Neither failed call may have put a regular file in the place of the folder or the pipe.
        EXPECT_FALSE(fs::is_regular_file(file()));
        EXPECT_FALSE(fs::exists(root_ / "backup"));
    }
}

TEST_F(PrefsStoreTest, BackupsNeverReplaceAnEarlierOneAndAFailedCopyLeavesNothing) {
    fs::create_directories(folder_);
    // Not a prefs file, but it still opens, as other damaged files do. Its 4000 bytes are well
    // over the limit of 100 used below.
    write_bytes(file(), std::string(4000, 'x'));
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    const std::string base = (root_ / "data_backup").string();
    write_bytes(base, "earlier");
    // The plain name is taken, so numbering starts at _2, and the second copy moves on to _3.
    EXPECT_EQ(s.backup_copy(base), base + "_2");
    EXPECT_EQ(s.backup_copy(base), base + "_3");
    EXPECT_EQ(read_bytes(base), "earlier");
    EXPECT_EQ(read_bytes(base + "_3"), std::string(4000, 'x'));

    // A disk that fills up after 100 bytes: the copy fails and leaves no partial file.
    {
        vexlo::testing::FileSizeLimit full(100);
        ASSERT_TRUE(full.ok());
        EXPECT_THROW(s.backup_copy(base), std::runtime_error);
    }
    // _4 is the next free name, so it is where a partial copy would have been left.
    EXPECT_FALSE(fs::exists(base + "_4"));
}

TEST_F(PrefsStoreTest, TwoStoresOnOneFolder) {
    PrefsStore first;
    ASSERT_TRUE(first.open(config()));
    first.set_int("score", 5);
    first.save();

    PrefsStore second;
    EXPECT_FALSE(second.open(config()));
    EXPECT_TRUE(second.locked_out());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("another copy"), std::string::npos) << errors_[0];
    // The locked-out store takes the value in memory, but it must not reach the file: after the
    // handover below, the score read is 5, not 99.
    second.set_int("score", 99);
    EXPECT_THROW(second.save(), std::runtime_error);

    // Lock and temporary file live in a subfolder, the temporary name is the process's own.
    EXPECT_EQ(fs::path(first.lock_path()).parent_path(), folder_ / ".store");
    EXPECT_EQ(fs::path(first.temp_path()).parent_path(), folder_ / ".store");
    EXPECT_NE(first.temp_path().find(std::to_string(::getpid())), std::string::npos);
    for (const auto& e : fs::directory_iterator(folder_))
        EXPECT_TRUE(e.path().filename() == "save_data.dat" || e.path().filename() == ".store") << e.path();

    first.close();
    // The store that was refused can be opened again once the first has let go.
    EXPECT_TRUE(second.open(config()));
    EXPECT_EQ(second.get_int("score"), 5);
}

// The before_rename hook works as a gate: it holds a write just before its file would be put in
// place, so the test decides what is requested while that write is under way.
TEST_F(PrefsStoreTest, SavesOffTheCallerThreadNewestWinsAndCloseFinishesThem) {
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    std::atomic<bool> release{false};
    std::atomic<int> renames{0};
    // Runs for each write that gets as far as the rename. The counter tells the test that the
    // writer has arrived, and release lets it go on.
    s.before_rename = [&] {
        ++renames;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    s.set_int("n", 1);
    // The loop that follows waits until this write is held in the hook. Otherwise the later
    // requests might overtake it, and the number of writes would depend on timing.
    const uint64_t first = s.save_async();
    while (renames == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // While the first write waits, two more requests: only the newest is written.
    s.set_int("n", 2);
    s.save_async();
    s.set_int("n", 3);
    s.set_string("big", std::string(1 << 20, 'b'));
    const uint64_t last = s.save_async();
    // The first write is still held, so the store is busy and no result can be ready.
    EXPECT_TRUE(s.saving());
    EXPECT_TRUE(s.take_results().empty());
    s.set_int("n", 4);  // after the request: not in it
    release = true;
    s.wait();
    const auto results = s.take_results();
    // Three requests give two results: the first, already under way, and the newest. The middle
    // one was replaced while waiting, so its ticket does not appear.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].ticket, first);
    EXPECT_EQ(results[1].ticket, last);
    EXPECT_TRUE(results[0].error.empty());
    EXPECT_TRUE(results[1].error.empty());
    EXPECT_EQ(renames, 2);

    // A write in flight when the store goes away is on disk afterwards, whole.
    release = false;
    renames = 0;
    s.set_int("n", 5);
    s.save_async();
    while (renames == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // close() waits for the write, so this thread cannot open the gate itself; another one does it
    // 20 ms later. Without it, close() would not return.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    s.close();
    // Joined before release goes out of scope, since the thread uses it by reference.
    opener.join();
    PrefsStore again;
    ASSERT_TRUE(again.open(config()));
    EXPECT_FALSE(again.damaged());
    EXPECT_EQ(again.get_int("n"), 5);
    EXPECT_EQ(again.get_string("big").size(), size_t{1} << 20);
}

// A background write has no caller to throw to, so its failure comes back as a result whose error
// text names the file.
TEST_F(PrefsStoreTest, AFailedBackgroundWriteIsAResult) {
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    s.set_int("x", 1);
    s.save();
    fs::remove(file());
    // A file cannot be renamed over a folder, and the folder inside keeps this one from being
    // empty.
    fs::create_directories(file() / "blocker");
    s.save_async();
    s.wait();
    const auto results = s.take_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].error.find("save_data.dat"), std::string::npos) << results[0].error;
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(PrefsStoreTest, SaveInterruptedBeforeRenameKeepsOldFile) {
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    s.set_int("best", 10);
    s.save();
    const std::string good = read_bytes(file());

    s.set_int("best", 99);
    // The hook fires when the new content is written but not yet in place. Throwing there must
    // leave the old bytes as they were and remove the temporary file.
    s.before_rename = [] { throw std::runtime_error("power cut"); };
    EXPECT_THROW(s.save(), std::runtime_error);
    EXPECT_EQ(read_bytes(file()), good);
    EXPECT_FALSE(fs::exists(s.temp_path()));

    s.close();
    PrefsStore again;
    ASSERT_TRUE(again.open(config()));
    EXPECT_EQ(again.get_int("best"), 10);
    again.close();

    // The next save goes through.
    ASSERT_TRUE(s.open(config()));
    // Set again because opening read the old 10 back from the disk.
    s.set_int("best", 99);
    // The throwing hook is taken off first, so that this save can reach the rename.
    s.before_rename = nullptr;
    s.save();
    s.close();
    ASSERT_TRUE(again.open(config()));
    EXPECT_EQ(again.get_int("best"), 99);
}

TEST_F(PrefsStoreTest, SaveFailureIsAnError) {
    PrefsStore closed;
    // A store that was not opened has no file to write, and save() says so by throwing.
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

namespace {

// Adds nothing to the fixture; the derived name only gives these tests a suite of their own, which
// can be filtered separately.
class PrefsDamageTest : public PrefsStoreTest {};

// Every finite float comes back bit for bit, the edges of the float range included.
TEST_F(PrefsDamageTest, EveryFiniteFloatComesBackExactly) {
    // The names double as keys. Above 2^24 neighbouring floats are 2 apart, so 16777218 is the
    // first one after 16777216.
    const std::vector<std::pair<const char*, float>> cases = {
        {"largest", std::numeric_limits<float>::max()},
        {"lowest", -std::numeric_limits<float>::max()},
        {"smallest normal", std::numeric_limits<float>::min()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"negative denormal", -3 * std::numeric_limits<float>::denorm_min()},
        {"negative zero", -0.0f},
        {"a tenth", 0.1f},
        {"whole", 100.0f},
        {"2^24 + 2", 16777218.0f},
    };
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(config()));
        for (auto [name, v] : cases) s.set_float(name, v);
        s.save();
    }
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    EXPECT_FALSE(s.damaged()) << s.load_error();
    for (auto [name, v] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(s.has(name));
        const float back = s.get_float(name, 1.0f);
        // Compared as bytes because == holds -0.0 and 0.0 to be equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << back;
    }
}

// The file is JSON, which holds UTF-8 text only: other text is repaired where it is
// stored, so that every save still works.
TEST_F(PrefsDamageTest, TextThatIsNotUtf8IsRepairedWhereItIsStored) {
    std::vector<std::string> warnings;
    const int sink = eng::add_log_sink([&](eng::LogLevel, const std::string& m) { warnings.push_back(m); });
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(config()));
        s.set_int("gold", 5);
        // None of the three bytes e9, ff and fe forms valid UTF-8 here, so each is replaced by
        // U+FFFD, which is ef bf bd in the file.
        s.set_string("name", "caf\xe9 \xff\xfe ok");
        // c3 begins a two-byte character that has no second byte. A value is repaired, but a key
        // like this is refused, so nothing is stored under it.
        s.set_string("bad\xc3", "refused key");
        s.save();
        s.set_int("gold", 6);
        s.save();
    }
    // The sink writes to a local vector by reference, so it is removed before that vector ends,
    // and before the next store can log.
    eng::remove_log_sink(sink);
    // One message for the value and one for the key; neither save may add another.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'name'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("refused"), std::string::npos) << warnings[1];
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    EXPECT_EQ(s.get_int("gold"), 6);
    EXPECT_EQ(s.get_string("name"), "caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd ok");
    EXPECT_FALSE(s.has("bad\xc3"));
}

// A file of a later format is read, and never written over: an older build loses
// nothing of it.
TEST_F(PrefsDamageTest, AFileOfANewerVersionIsReadAndNeverWritten) {
    fs::create_directories(folder_);
    const std::string bytes =
        "{\"format\": \"vexlo-prefs\", \"version\": 99, \"values\": {\n \"gold\": {\"t\": \"i\", \"v\": 120}\n}}\n";
    write_bytes(file(), bytes);
    PrefsStore s;
    ASSERT_TRUE(s.open(config()));
    EXPECT_EQ(s.newer_version(), 99);
    EXPECT_EQ(s.get_int("gold"), 120);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("newer version"), std::string::npos) << errors_[0];
    // Changes the value in memory only; both ways of saving refuse, and the bytes stay as they
    // were.
    s.set_int("gold", 1);
    EXPECT_THROW(s.save(), std::runtime_error);
    EXPECT_THROW(s.save_async(), std::runtime_error);
    EXPECT_EQ(read_bytes(file()), bytes);
}

// One damaged byte anywhere in the first entry costs that entry at most, and the
// entry comes back from a copy of the file.
TEST_F(PrefsDamageTest, OneDamagedByteCostsItsEntryAtMostAndABackupGivesItBack) {
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(config()));
        s.set_int("a_gold", 4321);
        s.set_string("b_lang", "it");
        s.set_float("c_time", 12.5f);
        s.set_int("d_kills", 999);
        s.save();
    }
    const std::string good = read_bytes(file());
    const std::string backup = (root_ / "backup").string();
    write_bytes(backup, good);
    // The entry runs from its key to the end of its line. The loop starts one byte earlier and
    // includes the newline, so the separators around the entry are damaged too.
    const size_t from = good.find("\"a_gold\""), to = good.find('\n', from);
    ASSERT_NE(from, std::string::npos);
    int damaged = 0;
    for (size_t i = from - 1; i <= to; ++i)
        for (int change = 0; change < 9; ++change) {
            std::string bad = good;
            // Changes 0 to 7 flip one bit each, and change 8 writes a zero byte. Flipping bit 0 of
            // the digit '4' gives '5', which is still a sound entry.
            bad[i] = change == 8 ? '\0' : static_cast<char>(bad[i] ^ (1 << change));
            SCOPED_TRACE("byte " + std::to_string(i) + ", change " + std::to_string(change) + ": " + bad.substr(from - 1, to - from + 2));
            write_bytes(file(), bad);
            PrefsStore s;
            ASSERT_TRUE(s.open(config()));
            // The other three entries are checked before the skip below, so they must survive
            // whether or not the damage was noticed.
            EXPECT_EQ(s.get_string("b_lang"), "it");
            EXPECT_EQ(s.get_float("c_time"), 12.5f);
            EXPECT_EQ(s.get_int("d_kills"), 999);
            if (!s.damaged()) continue;  // still an entry (another digit, another key)
            ++damaged;
            s.recover_from(backup);
            EXPECT_EQ(s.get_int("a_gold"), 4321);
            EXPECT_TRUE(s.still_lost().empty()) << s.still_lost().front();
        }
    // Guards against a loop that passes because hardly any change was seen as damage.
    EXPECT_GT(damaged, 100);
}

}  // namespace
