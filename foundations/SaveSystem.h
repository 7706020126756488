#pragma once
// The one way to the save file: typed values by key over the preferences store,
// save requests by urgency counted down by the fixed step, play time accumulated
// at every save, and the hook that lets the platform services upload the file.
#include <functional>
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace vexlo {

class SaveSystem {
public:
    enum class UrgencyMode { Immediate = 0, NextUpdate = 1, Delayed = 2, DelayedInGame = 3 };

    static inline std::string FBPPFileName = "save_data.dat";
    static inline std::string FBPPFilePath;  // empty: the application's data folder
    // Scrambling of the file: off, and its secret comes from the settings (never the code).
    static inline bool ScrambleEnabled = false;
    static inline std::string ScrambleSecret;

    static inline int _saveRequestedCounter = -1;
    static inline bool SaveToCloudRequested = false;
    static inline bool Initialized = false;
    static inline float unscaledTimeLastRecorded_f = 0.0f;
    // Total play time in seconds (the controller's play time).
    static inline double playtime = 0.0;

    static void PreInit() {}
    // Opens the store. A file read only in part keeps its good entries and is first
    // copied to a fresh backup name beside the data folder; the player is told once.
    // Returns false when saving is off for this session: the file is not a regular
    // file or cannot be read, its backup failed, or another copy of the game runs
    // (AlreadyRunning; the engine is asked to quit).
    static bool Init();
    // Waits for the save in flight, closes the store and forgets every pending request.
    static void Reset();

    static std::string filename();
    // Saves handed to the store's writer by this process.
    static inline int SaveCount = 0;
    // Where the last damaged file was kept ("" when none).
    static inline std::string LastBackupPath;
    // Another copy of the game holds the save file.
    static inline bool AlreadyRunning = false;
    // Runs after each finished write; the platform services plug in their upload here.
    // What it throws is shown as a cloud save error.
    static inline void (*DataSaved)() = nullptr;
    // Test seam: runs on the writer between writing and renaming the file.
    static inline std::function<void()> BeforeRename;

    static void Save(UrgencyMode mode, bool saveToCloud = false);
    static void Update();
    // Copies the values and hands them to the store's writer; the result comes back
    // through PollSaves ("Save error:", or the platform services' OnDataSaved).
    static void DoSaveNow();
    // Delivers finished writes; the engine calls it every frame.
    static void PollSaves();
    // Blocks until the save in flight is on disk, then delivers its result (quitting,
    // cloud downloads, a save that must be on disk now).
    static void WaitForSaves();

    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetBoolean(const std::string& key, bool value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static int GetInt(const std::string& key, int defaultvalue = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static bool GetBoolean(const std::string& key, bool defaultValue = false);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // The folder used when FBPPFilePath is empty.
    static std::string folder();

private:
    static eng::PrefsStore& store();
    static std::unique_ptr<eng::PrefsStore> store_;
};

}  // namespace vexlo
