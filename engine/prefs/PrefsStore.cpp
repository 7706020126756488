#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <streambuf>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsReader.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

const char* kWorkFolder = ".store";

// Reads a file descriptor in blocks, undoing the scrambling from a given offset.
class FdReadBuffer : public std::streambuf {
public:
    FdReadBuffer(int fd, std::string secret, size_t offset) : fd_(fd), secret_(std::move(secret)), offset_(offset) {}
    const std::string& error() const { return error_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t n;
        do n = ::read(fd_, buf_, sizeof buf_);
        while (n < 0 && errno == EINTR);
        if (n < 0) error_ = std::strerror(errno);
        if (n <= 0) return traits_type::eof();
        if (!secret_.empty())
            for (ssize_t i = 0; i < n; ++i)
                buf_[i] = static_cast<char>(buf_[i] ^ secret_[(offset_ + static_cast<size_t>(i)) % secret_.size()]);
        offset_ += static_cast<size_t>(n);
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    std::string secret_;
    size_t offset_;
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
    load_error_.clear();
    load_problems_.clear();
    values_.clear();
    warned_types_.clear();
    auto fail = [&](const std::string& message) {
        unlock();
        values_.clear();
        load_error_ = message;
        log_error("preferences: " + message);
        if (config_.on_load_error) safe_call("preferences load error report", [&] { config_.on_load_error(message); });
        return false;
    };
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
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            fs::remove(e.path(), ec);
    }

    const std::string file = path();
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail("cannot read " + file + ": " + std::strerror(errno));
        open_ = true;
        return true;
    }
    // Non-blocking: opening a pipe must not wait for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("cannot read " + file + ": " + std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return fail(file + " is " + file_kind(mode) + ", not a save file; it is left as it is and nothing will be saved");
    }
    // Scrambled files start with a mark line.
    const std::string mark = PrefsWriter::kScrambleMark;
    std::string head(mark.size(), '\0');
    ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    const bool scrambled = got == static_cast<ssize_t>(mark.size()) && head == mark;
    if (scrambled && config_.secret.empty()) {
        ::close(fd);
        return fail(file + " is scrambled and no secret is set");
    }
    if (scrambled) ::lseek(fd, static_cast<off_t>(mark.size()), SEEK_SET);
    FdReadBuffer buffer(fd, scrambled ? config_.secret : std::string(), 0);
    std::istream in(&buffer);
    PrefsReader::Result r = PrefsReader::read(in);
    ::close(fd);
    if (!buffer.error().empty()) return fail("cannot read " + file + ": " + buffer.error());

    for (auto& [key, value] : r.values) values_.emplace(key, std::make_shared<const PrefsEntry>(PrefsEntry{key, std::move(value)}));
    r.values.clear();
    load_problems_ = std::move(r.problems);
    open_ = true;
    if (!load_problems_.empty()) {
        damaged_ = true;
        for (const std::string& p : load_problems_) log_warning("preferences: " + file + ": " + p);
        load_error_ = file + ": " + load_problems_.front() +
                      (load_problems_.size() > 1 ? " (and " + std::to_string(load_problems_.size() - 1) + " more)" : "");
        if (config_.on_load_error) safe_call("preferences load error report", [&] { config_.on_load_error(load_error_); });
    }
    return true;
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
    for (int n = 1; out < 0; ++n) {
        dest = n == 1 ? base : base + "_" + std::to_string(n);
        out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (out < 0 && errno != EEXIST) {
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
        out = -1;
        if (rc != 0) throw std::runtime_error(std::strerror(errno));
    } catch (const std::exception& e) {
        if (out >= 0) ::close(out);
        ::close(in);
        ::unlink(dest.c_str());
        throw std::runtime_error("cannot copy " + file + " to " + dest + ": " + e.what());
    }
    ::close(in);
    damaged_ = false;
    return dest;
}

bool PrefsStore::has(const std::string& key) const { return values_.count(key) != 0; }

void PrefsStore::changed() {
    if (!config_.auto_save || !open_) return;
    try {
        save();
    } catch (const std::exception& e) {
        log_error(std::string("preferences: automatic save failed: ") + e.what());
    }
}

void PrefsStore::remove(const std::string& key) {
    if (values_.erase(key)) changed();
}

void PrefsStore::clear() {
    values_.clear();
    changed();
}

void PrefsStore::put(const std::string& key, Value v) {
    auto entry = std::make_shared<const PrefsEntry>(PrefsEntry{key, std::move(v)});
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(key, std::move(entry));
    else it->second = std::move(entry);
    changed();
}

void PrefsStore::set_string(const std::string& key, const std::string& v) { put(key, v); }

void PrefsStore::set_int(const std::string& key, int32_t v) { put(key, v); }

void PrefsStore::set_float(const std::string& key, float v) {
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

void PrefsStore::refuse_if_closed() const {
    if (!open_)
        throw std::runtime_error("preferences: not open" +
                                 (load_error_.empty() ? std::string() : " (" + load_error_ + "); the file is kept"));
    if (damaged_)
        throw std::runtime_error("preferences: " + path() + " was read only in part and is kept until it is backed up");
}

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
    wait();
    std::error_code ec;
    fs::create_directories(work_folder(), ec);
    PrefsWriter::write(snapshot(), target());
}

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

std::vector<PrefsStore::SaveResult> PrefsStore::take_results() {
    return writer_ ? writer_->take_results() : std::vector<SaveResult>{};
}

}  // namespace eng
