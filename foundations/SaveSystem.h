#pragma once
// The one way to the save file: typed values by key over the preferences store,
// save requests by urgency counted down by the fixed step, play time accumulated
// at every save, and the hook that lets the platform services upload the file.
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
    // Opens the store. An unreadable file is kept under a fresh backup name, the error
    // is shown and the game starts with an empty store. Returns false when the store
    // could not be opened at all (saves are then refused).
    static bool Init();
    // Closes the store and forgets every pending request (tests, shutdown).
    static void Reset();

    static std::string filename();
    // Files written by this process.
    static inline int SaveCount = 0;
    // Where the last unreadable file was kept ("" when none).
    static inline std::string LastBackupPath;

    static void Save(UrgencyMode mode, bool saveToCloud = false);
    static void Update();
    static void DoSaveNow();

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
    static bool open_store(std::string& error);
    static std::unique_ptr<eng::PrefsStore> store_;
};

}  // namespace vexlo
