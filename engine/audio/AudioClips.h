#pragma once
// The clip store: sound clips by name, decoded once on first use from the assets
// folder (<assets>/sounds/<name>.wav or .ogg, through libsndfile; an .ogg's samples on
// a worker thread). Clips stay loaded for the process, so AudioClip references never
// dangle.
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioClips {
public:
    static AudioClips& get();
    ~AudioClips();

    // Throws DataError naming the clip when no file of that name can be read.
    const AudioClipData& clip(const std::string& name);
    // nullptr (a broken file logged) when there is none.
    const AudioClipData* try_clip(const std::string& name);
    // Adds a clip made in memory (generated sounds, tests); replaces none that exists.
    const AudioClipData& add(AudioClipData data);
    bool has(const std::string& name) const { return clips_.count(name) != 0; }

    // Decodes a sound file; throws DataError with the file and libsndfile's reason.
    static AudioClipData decode_file(const std::string& path, const std::string& name);

    // The folder read from; default: the running engine's assets path + "/sounds".
    void set_folder(const std::string& dir) { folder_ = dir; }
    std::string folder() const;

    // Opens the folder's compressed files (music, slow to open) on a worker thread, so
    // that loading one of them later takes the open file: the same clip, or the same
    // error. A second call while one runs is ignored.
    void read_ahead();

    // The compressed clips loaded from now on decode only once `frames` more frames are
    // made (counted by frame_made()), so that the first frames do not share the machine
    // with a minute of music. Waiting for one's samples starts them at once.
    void hold_decoding(int frames);
    // The engine made a frame (the audio system calls it at each frame's end).
    void frame_made();
    // Lets every held decode start, and ends the hold.
    void release_decoding();

    // Where held decodes wait; shared with their worker threads.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = true;
        void wait();
        void set(bool open);
    };
    // The same with the samples decoded on a worker thread (see AudioClipData::decoded),
    // once `gate` (when given) is open; the header is read and checked at once.
    static AudioClipData decode_file_later(const std::string& path, const std::string& name,
                                           std::shared_ptr<Gate> gate = nullptr);

private:
    struct OpenedFile;
    using OpenedFiles = std::map<std::string, std::shared_ptr<OpenedFile>>;  // by path
    // The file read ahead for `path`, waiting for the worker if it is still at work
    // (nullptr when it was not read ahead); then forgotten.
    std::shared_ptr<OpenedFile> take_ahead(const std::string& path);
    std::future<OpenedFiles> reading_;
    OpenedFiles ahead_;

    // nullptr when no file has the name; throws DataError when one cannot be read.
    const AudioClipData* load(const std::string& name);
    std::map<std::string, std::unique_ptr<AudioClipData>> clips_;
    std::string folder_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    int held_frames_ = 0;
};

}  // namespace eng
