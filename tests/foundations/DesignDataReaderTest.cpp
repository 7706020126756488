// The reader's two modes: design data rejects what it does not know; the player's
// own stored records keep whatever of them still reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "foundations/EquipData.h"

namespace vexlo {
namespace {

using nlohmann::json;
using Mode = DesignDataReader::Mode;

using testing_support::LogCapture;

// A record written by an older or newer game: a member this one does not know, one
// of the wrong kind, one absent.
const json kOddRecord = json::parse(R"({
    "ID": 7, "name": "Old", "retired_field": 3, "priority": "high",
    "locking_challenge": {"type": "DefeatXEnemies", "X": 5, "extra": true},
    "levelup_configuration": [{"name": "L2", "gold_cost": 10, "bonus": 1}]
})");

TEST(DesignDataReader, StoredRecordsIgnoreUnknownMembersAndKeepDefaults) {
    LogCapture log;
    EquipData e = EquipData::FromJson(DesignDataReader(kOddRecord, "", "store", Mode::Stored));
    EXPECT_EQ(e.ID, 7);
    EXPECT_EQ(e.name, "Old");
    EXPECT_EQ(e.priority, 0);                            // wrong kind: default kept
    EXPECT_EQ(e.description, "EquipData Description");  // absent: default
    EXPECT_EQ(e.locking_challenge.type, ChallengeData::Type::DefeatXEnemies);
    EXPECT_EQ(e.locking_challenge.X, 5);
    ASSERT_EQ(e.levelup_configuration.size(), 1u);
    EXPECT_EQ(e.levelup_configuration[0].gold_cost, 10);
    EXPECT_TRUE(log.has("store: priority: expected an integer; default kept"));
    EXPECT_FALSE(log.has("retired_field"));
}

TEST(DesignDataReader, DesignDataRejectsTheSameRecordNamingTheField) {
    try {
        EquipData::FromJson(DesignDataReader(kOddRecord, "classes[0]", "data/database/classes.json"));
        FAIL() << "accepted";
    } catch (const DesignDataReader::FieldError& e) {
        EXPECT_STREQ(e.what(), "classes[0].priority: expected an integer");
    }
    json misspelt = kOddRecord;
    misspelt["priority"] = 2;
    try {
        EquipData::FromJson(DesignDataReader(misspelt, "classes[0]", "data/database/classes.json"));
        FAIL() << "accepted";
    } catch (const DesignDataReader::FieldError& e) {
        // The first unknown member met in the record's own fields.
        EXPECT_STREQ(e.what(), "classes[0].locking_challenge.extra: unknown field");
    }
}

}  // namespace
}  // namespace vexlo
