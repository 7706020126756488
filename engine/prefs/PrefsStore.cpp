/*
 * Keeps the preferences in memory as a map of shared, immutable entries and moves them between
 * that map and one file on disk. A load takes the process lock, checks what lies at the path, then
 * streams the file through the unscrambling buffer into the reader; what was lost there is
 * remembered for a later recovery from a backup. Setters replace entries in the map and may
 * trigger a save, and a save hands a snapshot of the map to the writer. Three flags set by the
 * load (open, newer version, damaged) decide whether a save may go ahead.
 */
#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <streambuf>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsReader.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

const char* kWorkFolder = ".store";

// Reads a file descriptor in blocks, undoing the scrambling from a given offset.
class FdReadBuffer : public std::streambuf {
public:
    // The text starts `base` bytes into the file (after the scrambling mark).
    FdReadBuffer(int fd, std::string secret, off_t base) : fd_(fd), secret_(std::move(secret)), base_(base) {}
    const std::string& error() const { return error_; }

protected:
    // Positions are counted in the text, so 0 is the byte just after the mark. The empty get area
    // drops the buffered bytes, which makes the next read call underflow() at the new place, and
    // offset_ has to follow or the secret would be applied out of step.
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        if (::lseek(fd_, base_ + static_cast<off_t>(pos), SEEK_SET) < 0) return pos_type(off_type(-1));
        offset_ = static_cast<size_t>(pos);
        setg(buf_, buf_, buf_);
        return pos;
    }
    // Only seeks from the start are supported. Asking for the current position arrives here
    // relative to `cur` and fails too, so tellg() on this stream gives -1.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (dir == std::ios_base::beg) return seekpos(pos_type(off), which);
        return pos_type(off_type(-1));
    }

    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t n;
        do n = ::read(fd_, buf_, sizeof buf_);
        while (n < 0 && errno == EINTR);
        // A stream buffer can only answer end of file, so a read error looks like a short file to
        // the reader. The text kept here is how read_file() tells the two apart.
        if (n < 0) error_ = std::strerror(errno);
        if (n <= 0) return traits_type::eof();
        // An empty secret means plain text, and skipping the loop also avoids a modulo by zero.
        // The secret repeats over the whole text, not per block: with a 3-byte secret and a full
        // first block of 65536 bytes, the second block starts at secret index 65536 % 3 = 1.
        if (!secret_.empty())
            for (ssize_t i = 0; i < n; ++i)
                buf_[i] = static_cast<char>(buf_[i] ^ secret_[(offset_ + static_cast<size_t>(i)) % secret_.size()]);
        offset_ += static_cast<size_t>(n);
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    // Borrowed: read_file() opens and closes it.
    int fd_;
    std::string secret_;
    off_t base_;
    // Text position of the next byte to come from the descriptor, not of the next one handed to
    // the stream.
    size_t offset_ = 0;
    std::string error_;
    char buf_[1 << 16];
};

const char* file_kind(mode_t m) {
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a pipe (FIFO)";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a regular file";
}

// A write may take fewer bytes than asked, so this goes on from where the last one stopped until
// all are out; an interrupted call is repeated.
void write_all(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
}

// The file is JSON, which holds UTF-8 text only.
bool is_utf8(const std::string& s) {
    // dump() in its default strict mode throws type_error on invalid UTF-8, so serializing the
    // string serves as the check and the output is thrown away.
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Serializes with the replacing error handler, then parses the result back, which undoes the
// quoting and escapes and leaves plain text with U+FFFD where the bad bytes were.
std::string repaired_utf8(const std::string& s) {
    return nlohmann::json::parse(nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        .get<std::string>();
}

}  // namespace

PrefsStore::~PrefsStore() { close(); }

std::string PrefsStore::path() const {
    if (config_.folder.empty()) return config_.file_name;
    return config_.folder + "/" + config_.file_name;
}

std::string PrefsStore::work_folder() const {
    return config_.folder.empty() ? std::string(kWorkFolder) : config_.folder + "/" + kWorkFolder;
}
std::string PrefsStore::lock_path() const { return work_folder() + "/" + config_.file_name + ".lock"; }
std::string PrefsStore::temp_path() const {
    return work_folder() + "/" + config_.file_name + "." + std::to_string(::getpid()) + ".tmp";
}

// The lock belongs to the open descriptor, so it ends when that is closed or the process dies, and
// a lock file left on disk blocks nobody. LOCK_NB makes a held lock fail at once instead of
// waiting; only that case sets locked_out_, which lets open() word its message.
bool PrefsStore::lock() {
    lock_fd_ = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock_fd_ < 0) return false;
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) locked_out_ = true;
        ::close(lock_fd_);
        lock_fd_ = -1;
        return false;
    }
    return true;
}

void PrefsStore::unlock() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
}

// The wait comes before unlock() so that no other process can take the file while a write is in
// flight. Results nobody collected are dropped with the writer, so their failures are logged here
// first. Calling it on a closed store does nothing harmful, as open() and the destructor rely on.
void PrefsStore::close() {
    if (writer_) writer_->wait();
    for (const SaveResult& r : writer_ ? writer_->take_results() : std::vector<SaveResult>{})
        if (!r.error.empty()) log_error("preferences: a save finished after its store closed failed: " + r.error);
    writer_.reset();
    unlock();
    open_ = false;
}

bool PrefsStore::open(const PrefsConfig& config) {
    close();
    config_ = config;
    locked_out_ = false;
    damaged_ = false;
    newer_version_ = 0;
    lost_keys_.clear();
    lost_gaps_.clear();
    load_error_.clear();
    load_problems_.clear();
    values_.clear();
    warned_types_.clear();
    // Ends a failed open: close() above has already left open_ false, so giving back the lock and
    // emptying the values is enough to make later saves refuse, with this message as the reason.
    auto fail = [&](const std::string& message) {
        unlock();
        values_.clear();
        load_error_ = message;
        log_error("preferences: " + message);
        if (config_.on_load_error) safe_call("preferences load error report", [&] { config_.on_load_error(message); });
        return false;
    };
    // The name is also used to build the lock and temporary paths inside the work folder, where a
    // slash would point into a subfolder that is not created.
    if (config_.file_name.empty() || config_.file_name.find('/') != std::string::npos)
        return fail("no usable file name given ('" + config_.file_name + "')");
    if (config_.scramble && config_.secret.empty()) return fail("scrambling is on but the secret is empty");

    std::error_code ec;
    fs::create_directories(work_folder(), ec);
    if (ec) return fail("cannot create folder " + work_folder() + ": " + ec.message());
    if (!lock()) {
        if (locked_out_) return fail("another copy of the game is using " + path() + " (lock " + lock_path() + ")");
        return fail("cannot open the lock file " + lock_path() + ": " + std::strerror(errno));
    }
    // Temporary files left by earlier processes: nobody else writes here while we hold the lock.
    const std::string prefix = config_.file_name + ".";
    for (const auto& e : fs::directory_iterator(work_folder(), ec)) {
        const std::string name = e.path().filename().string();
        // With the name save_data.dat, "save_data.dat.4321.tmp" is removed, while
        // "save_data.dat.lock", the lock just taken, is kept. The length test demands something
        // between prefix and suffix.
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            fs::remove(e.path(), ec);
    }

    const std::string file = path();
    struct stat st {};
    // lstat() looks at the name itself, so a symbolic link to a missing target counts as present
    // and goes on to fail in read_file(). Only a name that does not exist at all opens as a new,
    // empty store.
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail("cannot read " + file + ": " + std::strerror(errno));
        open_ = true;
        return true;
    }
    PrefsReader::Result r;
    if (std::string error = read_file(file, r); !error.empty()) return fail(error);

    for (auto& [key, value] : r.values) values_.emplace(key, std::make_shared<const PrefsEntry>(PrefsEntry{key, std::move(value)}));
    r.values.clear();
    load_problems_ = std::move(r.problems);
    lost_keys_ = std::move(r.dropped);
    lost_gaps_ = std::move(r.gaps);
    open_ = true;
    // Tested before the problems, so a newer file with dropped entries does not become damaged_;
    // newer_version_ alone blocks its saves, and a backup does not lift that.
    if (r.version > PrefsReader::kVersion) {
        // Read to play on; written over by nothing this build does.
        newer_version_ = r.version;
        load_error_ = file + " was written by a newer version of the game (format version " +
                      std::to_string(r.version) + "); it is read and kept as it is, and nothing is saved";
        log_warning("preferences: " + load_error_);
        if (config_.on_load_error) safe_call("preferences load error report", [&] { config_.on_load_error(load_error_); });
        return true;
    }
    if (!load_problems_.empty()) {
        damaged_ = true;
        for (const std::string& p : load_problems_) log_warning("preferences: " + file + ": " + p);
        // Shows the first problem and counts the rest: three problems give the first one followed
        // by " (and 2 more)".
        load_error_ = file + ": " + load_problems_.front() +
                      (load_problems_.size() > 1 ? " (and " + std::to_string(load_problems_.size() - 1) + " more)" : "");
        if (config_.on_load_error) safe_call("preferences load error report", [&] { config_.on_load_error(load_error_); });
    }
    return true;
}

std::string PrefsStore::read_file(const std::string& file, PrefsReader::Result& out) const {
    // Non-blocking: opening a pipe must not wait for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return "cannot read " + file + ": " + std::strerror(errno);
    struct stat st {};
    // Checks the descriptor rather than the path, so the file judged is the very one read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return file + " is " + file_kind(mode) + ", not a save file; it is left as it is and nothing will be saved";
    }
    // Scrambled files start with a mark line.
    const std::string mark = PrefsWriter::kScrambleMark;
    std::string head(mark.size(), '\0');
    ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    // The mark in the file decides, not config_.scramble, so a plain file still loads after
    // scrambling is turned on, and a scrambled one after it is turned off as long as the secret is
    // set. A file shorter than the mark counts as plain.
    const bool scrambled = got == static_cast<ssize_t>(mark.size()) && head == mark;
    if (scrambled && config_.secret.empty()) {
        ::close(fd);
        return file + " is scrambled and no secret is set";
    }
    const off_t base = scrambled ? static_cast<off_t>(mark.size()) : 0;
    ::lseek(fd, base, SEEK_SET);
    FdReadBuffer buffer(fd, scrambled ? config_.secret : std::string(), base);
    std::istream in(&buffer);
    out = PrefsReader::read(in);
    ::close(fd);
    // `out` may already hold entries read before the error; callers discard them when an error
    // text comes back.
    if (!buffer.error().empty()) return "cannot read " + file + ": " + buffer.error();
    return {};
}

// Changes only the values in memory: it starts no save and leaves damaged_ set, so backup_copy()
// is still needed before the result can be written.
std::vector<std::string> PrefsStore::recover_from(const std::string& file) {
    std::vector<std::string> taken;
    if (lost_keys_.empty() && lost_gaps_.empty()) return taken;
    PrefsReader::Result r;
    if (std::string error = read_file(file, r); !error.empty()) {
        log_warning("preferences: no entries taken from " + file + ": " + error);
        return taken;
    }
    if (r.version > PrefsReader::kVersion) {
        log_warning("preferences: no entries taken from " + file + ": it was written by a newer version of the game");
        return taken;
    }
    for (auto& [key, value] : r.values) {
        // An entry already in the store wins over the backup's, including one set since the load.
        if (values_.count(key)) continue;
        // Gap bounds are exclusive: for a gap after "b" and before "e", "c" is taken but "b" and
        // "e" are not. A backup key outside every gap and not dropped by name is skipped, since
        // this file simply did not have it.
        const bool lost = lost_keys_.count(key) ||
                          std::any_of(lost_gaps_.begin(), lost_gaps_.end(), [&](const PrefsReader::Gap& g) { return g.holds(key); });
        if (!lost) continue;
        values_.emplace(key, std::make_shared<const PrefsEntry>(PrefsEntry{key, std::move(value)}));
        lost_keys_.erase(key);
        taken.push_back(key);
    }
    // A gap that gave an entry is accounted for.
    std::erase_if(lost_gaps_, [&](const PrefsReader::Gap& g) {
        // Gaps are removed only after the loop because one gap may have swallowed several entries;
        // dropping it at the first match would leave the others behind.
        return std::any_of(taken.begin(), taken.end(), [&](const std::string& k) { return g.holds(k); });
    });
    return taken;
}

std::vector<std::string> PrefsStore::still_lost() const {
    std::vector<std::string> out(lost_keys_.begin(), lost_keys_.end());
    for (const PrefsReader::Gap& g : lost_gaps_)
        out.push_back(g.after.empty() ? "an unreadable entry at the start" : "an unreadable entry after '" + g.after + "'");
    return out;
}

std::string PrefsStore::backup_copy(const std::string& base) {
    const std::string file = path();
    int in = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        throw std::runtime_error(file + " is not a regular file");
    }
    std::string dest;
    int out = -1;
    // O_EXCL makes creating and checking one step, so an existing file is never opened. For the
    // base "old" the names tried are "old", "old_2", "old_3"; any error other than a taken name
    // ends the search.
    for (int n = 1; out < 0; ++n) {
        dest = n == 1 ? base : base + "_" + std::to_string(n);
        out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (out < 0 && errno != EEXIST) {
            // Copied before close(), which may change errno.
            const std::string why = std::strerror(errno);
            ::close(in);
            throw std::runtime_error("cannot create " + dest + ": " + why);
        }
    }
    try {
        char buf[1 << 16];
        for (;;) {
            ssize_t n = ::read(in, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::runtime_error(std::string("cannot read: ") + std::strerror(errno));
            if (n == 0) break;
            write_all(out, buf, static_cast<size_t>(n));
        }
        if (::fsync(out) != 0) throw std::runtime_error(std::strerror(errno));
        const int rc = ::close(out);
        // Cleared before the check, so the handler below does not close the descriptor a second
        // time.
        out = -1;
        if (rc != 0) throw std::runtime_error(std::strerror(errno));
    } catch (const std::exception& e) {
        if (out >= 0) ::close(out);
        ::close(in);
        ::unlink(dest.c_str());
        throw std::runtime_error("cannot copy " + file + " to " + dest + ": " + e.what());
    }
    ::close(in);
    // Reached only once the whole copy has been synced and closed; from here on saves may replace
    // the damaged file.
    damaged_ = false;
    return dest;
}

bool PrefsStore::has(const std::string& key) const { return values_.count(key) != 0; }

// Runs a full, blocking save for each change when auto_save is on. Failures and refusals are
// logged rather than thrown, so a setter succeeds in memory even when the disk write does not.
void PrefsStore::changed() {
    if (!config_.auto_save || !open_) return;
    try {
        save();
    } catch (const std::exception& e) {
        log_error(std::string("preferences: automatic save failed: ") + e.what());
    }
}

void PrefsStore::remove(const std::string& key) {
    // Removing a key that is not stored triggers no save.
    if (values_.erase(key)) changed();
}

void PrefsStore::clear() {
    values_.clear();
    changed();
}

void PrefsStore::put(const std::string& key, Value v) {
    if (!is_utf8(key)) {
        log_warning("preferences: a key that is not UTF-8 text was refused ('" + repaired_utf8(key) + "')");
        return;
    }
    // A fresh entry replaces the old one instead of editing it, because a snapshot being written
    // on the writer thread may still share the old entry.
    auto entry = std::make_shared<const PrefsEntry>(PrefsEntry{key, std::move(v)});
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(key, std::move(entry));
    else it->second = std::move(entry);
    changed();
}

void PrefsStore::set_string(const std::string& key, const std::string& v) {
    if (is_utf8(v)) return put(key, v);
    log_warning("preferences: '" + key + "' set to text that is not UTF-8; stored with its bad bytes replaced by U+FFFD");
    put(key, repaired_utf8(v));
}

void PrefsStore::set_int(const std::string& key, int32_t v) { put(key, v); }

void PrefsStore::set_float(const std::string& key, float v) {
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(v)) {
        log_warning("preferences: '" + key + "' set to a non-finite float; it keeps its stored value");
        return;
    }
    put(key, v);
}

template <class T>
T PrefsStore::get(const std::string& key, const T& def, const char* type) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<T>(&it->second->value)) return *v;
    // insert() reports true only the first time, so each key warns once until the next open(),
    // whatever types it is asked for. No conversion is tried: an integer read through get_float()
    // gives the default.
    if (warned_types_.insert(key).second)
        log_warning("preferences: '" + key + "' is stored with another type than " + type +
                    "; read as the default, the stored value is kept");
    return def;
}

std::string PrefsStore::get_string(const std::string& key, const std::string& def) const {
    return get<std::string>(key, def, "a string");
}
int32_t PrefsStore::get_int(const std::string& key, int32_t def) const { return get<int32_t>(key, def, "an integer"); }
float PrefsStore::get_float(const std::string& key, float def) const { return get<float>(key, def, "a float"); }

// Both ways of saving pass through here first. The closed state is tested first because its
// message carries the load error, which explains a failed open.
void PrefsStore::refuse_if_closed() const {
    if (!open_)
        throw std::runtime_error("preferences: not open" +
                                 (load_error_.empty() ? std::string() : " (" + load_error_ + "); the file is kept"));
    if (newer_version_)
        throw std::runtime_error("preferences: " + path() + " is from a newer version of the game (format version " +
                                 std::to_string(newer_version_) + ") and is kept as it is");
    if (damaged_)
        throw std::runtime_error("preferences: " + path() + " was read only in part and is kept until it is backed up");
}

// Copies pointers, not values, so it is cheap, and later changes to the store do not alter it. The
// map yields the keys in sorted order, which the reader depends on to place gaps.
PrefsSnapshot PrefsStore::snapshot() const {
    PrefsSnapshot out;
    out.reserve(values_.size());
    for (const auto& [key, entry] : values_) out.push_back(entry);
    return out;
}

PrefsWriter::Target PrefsStore::target() const {
    PrefsWriter::Target t;
    t.file = path();
    t.temp = temp_path();
    t.scramble = config_.scramble;
    t.secret = config_.secret;
    t.before_rename = before_rename;
    return t;
}

void PrefsStore::save() {
    refuse_if_closed();
    // Both kinds of save use the same temporary path, which differs only by process, so a queued
    // write must finish before this one starts. Its result stays available to take_results().
    wait();
    std::error_code ec;
    fs::create_directories(work_folder(), ec);
    PrefsWriter::write(snapshot(), target());
}

// The snapshot is taken on the caller's thread before the request is queued, so values set after
// this returns belong to a later save. The writer is created on first use and kept until close().
uint64_t PrefsStore::save_async() {
    refuse_if_closed();
    std::error_code ec;
    if (!fs::is_directory(work_folder(), ec)) fs::create_directories(work_folder(), ec);
    if (!writer_) writer_ = std::make_unique<PrefsWriter>();
    return writer_->submit(snapshot(), target());
}

void PrefsStore::wait() {
    if (writer_) writer_->wait();
}

// close() drains the same results, so collect them before closing or reopening the store.
std::vector<PrefsStore::SaveResult> PrefsStore::take_results() {
    return writer_ ? writer_->take_results() : std::vector<SaveResult>{};
}

}  // namespace eng
