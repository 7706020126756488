// The saved run as a record: its stored members, its data version and its storage.
#include "control/LevelStateManager.h"

#include <chrono>
#include <ctime>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateCapture.h"
#include "engine/core/Log.h"
#include "foundations/DesignDataReader.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

using Obj = LevelStateManager::SavedObject;

namespace {
// Stored beside the record's own members but not part of its description: ToJson adds it and
// FromJson reads it before anything else.
constexpr const char* kVersionKey = "data_version";
}  // namespace

void LevelStateManager::Vec3::describe(eng::RecordFields<Vec3>& f) {
    f.add("x", &Vec3::x).add("y", &Vec3::y).add("z", &Vec3::z);
}

void LevelStateManager::SavedObject::describe(eng::RecordFields<SavedObject>& f) {
    // The quoted names are the keys in stored runs, so renaming one cuts off the values already
    // saved under it. The type is bounded by 0 and Destructable because it is cast to an
    // enumerator; a new enumerator after Destructable needs this upper bound moved.
    f.add("type", &Obj::type,
          eng::Range<int32_t>{0, static_cast<int32_t>(ObjectType::Destructable), eng::OutOfRange::Reject})
        .add("id", &Obj::id)
        .add("hp", &Obj::hp)
        .add("position", &Obj::position)
        .add("direction", &Obj::direction)
        .add("timer", &Obj::timer)
        .custom(
            "enemyChanges",
            [](Obj& o, const nlohmann::json& j, const std::string& path) {
                // Null is what the writer below emits for an enemy without a modifier, so it
                // leaves the optional as it was and is no error.
                if (j.is_null()) return;
                try {
                    o.enemyChanges = EnemyChanges::FromJson(DesignDataReader(j, path, "", DesignDataReader::Mode::Stored));
                } catch (const std::exception& e) {
                    // FromJson throws before the assignment happens, so o.enemyChanges is
                    // untouched. The error is rethrown as the record reader's own type, with the
                    // original text kept in front.
                    throw eng::ValueError(std::string(e.what()) + "; no modifier");
                }
            },
            [](const Obj& o) {
                return o.enemyChanges ? nlohmann::ordered_json(o.enemyChanges->ToJson()) : nlohmann::ordered_json(nullptr);
            })
        .add("quantity", &Obj::quantity);
}

void LevelStateManager::IdLevel::describe(eng::RecordFields<IdLevel>& f) {
    f.add("level", &IdLevel::level).add("unique_id", &IdLevel::unique_id);
}

void LevelStateManager::describe(eng::RecordFields<LevelStateManager>& f) {
    using L = LevelStateManager;
    // The statistics are embedded without a key of their own, unlike the other members. New
    // members belong here as well as in Take, or they are never written.
    f.add("enemies", &L::enemies)
        .add("collectables", &L::collectables)
        .add("simpleGameObjects", &L::simpleGameObjects)
        .add("destructables", &L::destructables)
        .embed(&L::statistics)
        .add("level_id", &L::level_id)
        .add("player_id", &L::player_id)
        .add("player_hp", &L::player_hp)
        .add("player_exp", &L::player_exp)
        .add("player_nextexp", &L::player_nextexp)
        .add("player_position", &L::player_position)
        .add("weapons_owned", &L::weapons_owned)
        .add("weapons_banished", &L::weapons_banished)
        .add("num_banish_weapon", &L::num_banish_weapon)
        .add("classes_owned", &L::classes_owned)
        .add("classes_banished", &L::classes_banished)
        .add("num_banish_class", &L::num_banish_class)
        .add("banish_amount", &L::banish_amount)
        .add("reroll_amount", &L::reroll_amount)
        .add("secondi_passati", &L::secondi_passati)
        .add("time_saved_ticks", &L::time_saved_ticks);
}

nlohmann::ordered_json LevelStateManager::ToJson() const {
    nlohmann::ordered_json j = eng::RecordFields<LevelStateManager>::get().write(*this);
    // Set after the members are written, so the text carries the version of the code that produced
    // it.
    j[kVersionKey] = DataVersion;
    return j;
}

std::string LevelStateManager::ToText() const { return ToJson().dump(1); }

LevelStateManager LevelStateManager::FromText(const std::string& text) {
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw; the
    // next line turns that into this class's own message.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("the saved run is not JSON");
    return FromJson(j);
}

// Checks the shape, then the version, then the members. The version has to be settled first, so
// that a newer layout is refused as NewerVersion and not reported as a damaged record.
LevelStateManager LevelStateManager::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("the saved run is not a record");
    // A run without the key counts as version 0.
    int32_t version = 0;
    if (auto it = j.find(kVersionKey); it != j.end()) {
        // The range is tested in 64 bits before narrowing: 4294967297 cut to 32 bits would become
        // 1 and pass for a known version.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > INT32_MAX)
            throw std::runtime_error("the saved run's data version is unreadable");
        version = it->get<int32_t>();
    }
    if (version > DataVersion)
        throw NewerVersion("the saved run has data version " + std::to_string(version) + ", newer than this game's " +
                           std::to_string(DataVersion));
    // Versions 0 and 1 share their members: both read through today's description.
    LevelStateManager s;
    try {
        eng::RecordFields<LevelStateManager>::get().read(s, j, SaveKey);
    } catch (const eng::RecordRejected& e) {
        // Rethrown as a runtime_error, the type the other failures here use, so NewerVersion
        // remains the one case a caller has to tell apart.
        throw std::runtime_error(e.what());
    }
    return s;
}

// Adds three parts in the same unit: the fixed epoch, the time since 1970 and the local offset
// from UTC.
int64_t LevelStateManager::NowTicks() {
    // Ticks of 100 ns since 0001-01-01, local time.
    using namespace std::chrono;
    constexpr int64_t kEpochTicks = 621355968000000000LL;  // 1970-01-01 in those ticks
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    // tm_gmtoff is in seconds east of UTC and includes daylight saving. If the conversion fails
    // the offset is 0 and the result is UTC.
    const int64_t offset_s = localtime_r(&t, &local) ? static_cast<int64_t>(local.tm_gmtoff) : 0;
    // One microsecond is 10 ticks, so one second gives 10,000,000, the same factor that scales the
    // offset below; an offset of 3600 s adds 36,000,000,000.
    const int64_t since_1970 = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
    return kEpochTicks + since_1970 + offset_s * 10'000'000LL;
}

// ---- Storage ---------------------------------------------------------------------------

bool LevelStateManager::SaveScene() {
    // Refuses once delete_saved_run has cleared cansave or victory has begun, so a finished run is
    // not written again.
    if (!cansave || GameLogic::run.victory_begun) return false;
    LevelSettings* level = LevelSettings::Instance.get();
    PlayerLogic* hero = level ? level->hero() : nullptr;
    if (!level || !hero || level->gameover || level->IsForge) return false;
    saving = true;
    bool ok = false;
    try {
        // The whole text is built before the storage is touched, so a failure in Take or ToText
        // leaves the stored key as it was.
        const std::string text = LevelStateCapture::Take(*level, *hero).ToText();
        SaveSystem::SetString(SaveKey, text);
        SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
        ok = true;
    } catch (const std::exception& e) {
        // Nothing new is stored; an older snapshot stays.
        eng::log_error(std::string("Saved run not taken: ") + e.what());
    }
    // Reached after a caught failure as well, so saving does not stay set.
    saving = false;
    return ok;
}

void LevelStateManager::DeleteOldSave() {
    SaveSystem::DeleteKey(SaveKey);
    // The copy waiting in memory has to go along with the stored key, or the ended run could still
    // be loaded from it.
    if (GameLogic::Instance) GameLogic::Instance->state_to_load.reset();
    // Saved at once: a run that ended must not come back, even if the game is paused
    // and no other save follows.
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

void LevelStateManager::delete_saved_run() {
    // Cleared before the deletion, so a later SaveScene cannot store the run again;
    // ResetClassState allows saving once more.
    cansave = false;
    DeleteOldSave();
}

// Returns the stored run, or nothing when there is none or it cannot be used. With consume set,
// the key is removed after a successful read and also after an unreadable one, but a run from a
// newer version stays in both modes. That is why the NewerVersion handler stands before the
// general one.
std::optional<LevelStateManager> LevelStateManager::ReadStored(bool consume) {
    if (!SaveSystem::HasKey(SaveKey)) return std::nullopt;
    const std::string text = SaveSystem::GetString(SaveKey);
    try {
        LevelStateManager s = FromText(text);
        // Removed only after FromText has succeeded, since a NewerVersion thrown there must leave
        // the key in place.
        if (consume) SaveSystem::DeleteKey(SaveKey);
        return s;
    } catch (const NewerVersion& e) {
        // Kept for the newer game that wrote it.
        eng::log_error(std::string("Saved run refused: ") + e.what());
    } catch (const std::exception& e) {
        if (consume) SaveSystem::DeleteKey(SaveKey);
        eng::log_error(std::string("Saved run unreadable, discarded: ") + e.what());
    }
    return std::nullopt;
}

// Puts the three flags back to their starting state; the stored run and state_to_load are not
// touched.
void LevelStateManager::ResetClassState() {
    saving = false;
    loading = false;
    cansave = true;
}

}  // namespace vexlo
