/*
 * Turns a snapshot of preferences into JSON text, XORs it with a secret if asked, and replaces the
 * file on disk, on the calling thread or a background one. A queued snapshot waits in a single
 * slot until the worker takes it, writes it with the lock released and files a result under its
 * ticket. The slot, the flags and the results are shared between threads and touched only with the
 * mutex held. The worker starts with the first queued write and is joined by the destructor.
 */
#include "engine/prefs/PrefsWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsReader.h"

namespace eng {
namespace {

// One call may take only part of the data, so the loop goes on from the first unwritten byte; a
// call interrupted by a signal is repeated.
void write_all(int fd, const std::string& data, const std::string& path) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
}

void append_string(std::string& out, const std::string& s) { out += nlohmann::json(s).dump(); }

template <class T>
void append_number(std::string& out, T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The shortest digits that read back as the same float, always with a point or an
// exponent so that a reader takes them as a float (-0 stays negative).
void append_float(std::string& out, float v) {
    // The search starts at the number just added, as earlier text may hold a point or an e. 5
    // becomes 5.0, while 0.5 and 1e+20 stay as they are.
    const size_t from = out.size();
    append_number(out, v);
    if (out.find_first_of(".e", from) == std::string::npos) out += ".0";
}

}  // namespace

// run() looks at the slot before it gives up, so a waiting snapshot is still written; this can
// block for two writes, one under way and one waiting.
PrefsWriter::~PrefsWriter() {
    {
        std::unique_lock lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

uint64_t PrefsWriter::submit(PrefsSnapshot snapshot, Target target) {
    uint64_t ticket;
    {
        std::unique_lock lock(mutex_);
        ticket = ++next_ticket_;
        // An older job still in the slot is dropped and its ticket never gets a result. If 2 and 3
        // arrive while 1 is being written, only 1 and 3 are reported.
        pending_ = Job{ticket, std::move(snapshot), std::move(target)};
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
    return ticket;
}

void PrefsWriter::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
}

bool PrefsWriter::busy() const {
    std::unique_lock lock(mutex_);
    return pending_.has_value() || writing_;
}

std::vector<PrefsWriter::Result> PrefsWriter::take_results() {
    std::unique_lock lock(mutex_);
    return std::exchange(results_, {});
}

void PrefsWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_) return;  // stopping with nothing left to write
        Job job = std::move(*pending_);
        pending_.reset();
        // Set under the same lock that empties the slot, so wait() and busy() never see both clear
        // while a job is in hand.
        writing_ = true;
        lock.unlock();
        Result r{job.ticket, {}};
        try {
            write(job.snapshot, job.target);
        } catch (const std::exception& e) {
            r.error = e.what();
        }
        // Lets go of the shared entries before locking, so that freeing them does not hold up
        // submit().
        job.snapshot.clear();
        lock.lock();
        writing_ = false;
        results_.push_back(std::move(r));
        if (!pending_) idle_.notify_all();
    }
}

std::string PrefsWriter::xor_bytes(std::string bytes, const std::string& secret, size_t offset) {
    // An empty secret would make the modulo below divide by zero. XOR undoes itself, so a second
    // call with the same secret and offset restores the bytes.
    if (secret.empty()) return bytes;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ secret[(i + offset) % secret.size()]);
    return bytes;
}

std::string PrefsWriter::serialize(const PrefsSnapshot& snapshot) {
    std::string out = "{\"format\": \"";
    out += PrefsReader::kFormat;
    out += "\", \"version\": 1, \"values\": {";
    bool first = true;
    for (const auto& entry : snapshot) {
        const std::string& key = entry->key;
        const PrefsValue& value = entry->value;
        out += first ? "\n " : ",\n ";
        first = false;
        append_string(out, key);
        // The tag keeps the type apart from the digits: an integer 7 is written as {"t": "i", "v":
        // 7}, a float 7 as {"t": "f", "v": 7.0}.
        if (auto* s = std::get_if<std::string>(&value)) {
            out += ": {\"t\": \"s\", \"v\": ";
            append_string(out, *s);
        } else if (auto* i = std::get_if<int32_t>(&value)) {
            out += ": {\"t\": \"i\", \"v\": ";
            append_number(out, *i);
        } else {
            out += ": {\"t\": \"f\", \"v\": ";
            append_float(out, std::get<float>(value));
        }
        out += '}';
    }
    out += "\n}}\n";
    return out;
}

void PrefsWriter::write(const PrefsSnapshot& snapshot, const Target& target) {
    std::string bytes = serialize(snapshot);
    if (target.scramble) bytes = std::string(kScrambleMark) + xor_bytes(std::move(bytes), target.secret);

    const std::string& file = target.file;
    const std::string& tmp = target.temp;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp + ": " + std::strerror(errno));
    try {
        write_all(fd, bytes, tmp);
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // an incomplete file.
        if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + tmp + ": " + std::strerror(errno));
        int rc = ::close(fd);
        // Cleared before the check so that the handler below does not close the descriptor twice.
        fd = -1;
        if (rc != 0) throw std::runtime_error("cannot close " + tmp + ": " + std::strerror(errno));
        if (target.before_rename) target.before_rename();
        if (::rename(tmp.c_str(), file.c_str()) != 0)
            throw std::runtime_error("cannot replace " + file + ": " + std::strerror(errno));
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    // Make the rename itself durable.
    const std::string parent = std::filesystem::path(file).parent_path().string();
    int dfd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace eng
