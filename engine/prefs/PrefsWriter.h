#pragma once
// Writes preference snapshots to their file on a thread of its own: one write at a
// time, the newest waiting snapshot replacing an older one that has not started.
// Each write goes to a temporary file, is flushed to the disk and renamed over the
// old file, so a crash or a full disk never destroys the last good file.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PrefsValue.h"

namespace eng {

class PrefsWriter {
public:
    struct Target {
        std::string file;  // the file to replace
        std::string temp;  // the temporary file, in the same file system
        bool scramble = false;
        std::string secret;
        // Test seam: runs between writing the temporary file and renaming it.
        std::function<void()> before_rename;
    };
    struct Result {
        uint64_t ticket = 0;  // of the newest request this write covered
        std::string error;    // empty: written
    };

    PrefsWriter() = default;
    // Finishes the writes already asked for.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Queues a write; returns its ticket.
    uint64_t submit(PrefsSnapshot snapshot, Target target);
    // Blocks until every queued write is done.
    void wait();
    bool busy() const;
    // Results of finished writes since the last call, oldest first.
    std::vector<Result> take_results();

    // Writes one snapshot now, on the calling thread. Throws std::runtime_error.
    static void write(const PrefsSnapshot& snapshot, const Target& target);
    static std::string serialize(const PrefsSnapshot& snapshot);

    // A scrambled file starts with this line; a plain one is JSON.
    static constexpr const char* kScrambleMark = "VXPREFS-X1\n";
    static std::string xor_bytes(std::string bytes, const std::string& secret, size_t offset = 0);

private:
    struct Job {
        uint64_t ticket;
        PrefsSnapshot snapshot;
        Target target;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    bool writing_ = false;
    bool stop_ = false;
    uint64_t next_ticket_ = 0;
    std::vector<Result> results_;
    std::thread thread_;
};

}  // namespace eng
