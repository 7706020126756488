// The custom-weapon store as the game meets it at start-up on the title: the base
// designs, the stored text read record by record and written back byte for byte,
// the active design of each archetype, and the forge parts as lockable elements.
#include <gtest/gtest.h>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeLevelup_Data.h"
#include "actors/ForgeManager.h"
#include "actors/WeaponController.h"
#include "actors/WeaponData.h"
#include "control/ChallengeManager.h"
#include "control/SpineFixture.h"
#include "foundations/DataBase.h"

namespace vexlo {
namespace {

// Two designs as the game writes them: a projectile one with an override table and
// an orbiting one (its speed kept as the angular speed).
const std::string kGolden =
    R"([{"forgeweapon_type":0,"forgebullet_id":14,"forge_levelup_configuration_id":2,"unique_id":15,"name":"Fang \"Ⅱ\"",)"
    R"("description":"Paired fangs","locking_challenge":{"type":2,"X":300,"Y":0,"description":"Defeat 300 enemies",)"
    R"("descriptionLoc":{"table":"MenuContentTable","entry":"challenge_forge_projectile"},"descriptionTableReference":"",)"
    R"("descriptionTableEntryReference":"","priority_in_challenge_screen":0,"steam_achi_key":""},"locking_gold_cost":0,)"
    R"("damage":12,"penetration":-1,"explosionRadius":0.1,"explosionDamage":0,"shiftFromKickback":0.25,)"
    R"("explosionDamageOnDirectHit":false,"destroyAnimationScale":1.0,"criticalChance":0.0,"criticalMultiplier":2.0,)"
    R"("environment_multiplier":1.0,"startDistance":0.4,"scaleBullet":1.0,"forgeScaleMultiplier":1.5,"burstClipSize":3,)"
    R"("manyShoot":2,"equiSpreadAngle":30.0,"randomSpreadAngle":3.5,"speed":9.0,"bulletLife":1.25,)"
    R"("burstTimeBtwProjectiles":0.2,"reloadTime":1.2,"normal_speed":0.0,"startPositionType":0,"positionType":1,)"
    R"("positionSystem":0,"directionType":1,"startPositionRandomizeWH":0.0,"bulletTransformLife":-1.0,)"
    R"("forge_unique_id":638712345678901234,"spreadMode":1,"countReloadFromEndOfBullets":false,)"
    R"("applyAmountToClipSize":true,"startLoaded":false,"suppressedLevelUpOfAmount":false,)"
    R"("suppressedLevelUpOfBulletLife":true,"subweapon_features_keys":[1],)"
    R"("subweapon_features_values":[[{"targetSubWeapon":1,"featureType":0,"value":4.0},)"
    R"({"targetSubWeapon":1,"featureType":2,"value":1e+20}]],"fixedSpreadAngle":45.0},)"
    R"({"forgeweapon_type":2,"forgebullet_id":211,"forge_levelup_configuration_id":1,"unique_id":17,"name":"Moon",)"
    R"("description":"","locking_challenge":{"type":0,"X":0,"Y":0,"description":"","descriptionLoc":null,)"
    R"("descriptionTableReference":"","descriptionTableEntryReference":"","priority_in_challenge_screen":0,)"
    R"("steam_achi_key":""},"locking_gold_cost":0,"damage":8,"penetration":-1,"explosionRadius":0.0,)"
    R"("explosionDamage":0,"shiftFromKickback":0.0,"explosionDamageOnDirectHit":false,"destroyAnimationScale":1.0,)"
    R"("criticalChance":0.0,"criticalMultiplier":2.0,"environment_multiplier":1.0,"startDistance":1.8,)"
    R"("scaleBullet":1.0,"forgeScaleMultiplier":1.0,"burstClipSize":1,"manyShoot":3,"equiSpreadAngle":360.0,)"
    R"("randomSpreadAngle":0.0,"speed":0.0,"bulletLife":3.0,"burstTimeBtwProjectiles":0.3,"reloadTime":1.5,)"
    R"("normal_speed":180.0,"startPositionType":0,"positionType":1,"positionSystem":1,"directionType":6,)"
    R"("startPositionRandomizeWH":0.0,"bulletTransformLife":-1.0,"forge_unique_id":638712345678901299,)"
    R"("spreadMode":0,"countReloadFromEndOfBullets":true,"applyAmountToClipSize":false,"startLoaded":false,)"
    R"("suppressedLevelUpOfAmount":false,"suppressedLevelUpOfBulletLife":false,"subweapon_features_keys":[],)"
    R"("subweapon_features_values":[],"fixedSpreadAngle":0.0}])";

// Starts the game on the title scene with a chosen store and gives the tests the run weapon of an
// archetype. Archetypes are numbered 0 projectile, 1 support and 2 orbiting, and that number
// indexes the base designs, the lists and the template entries alike. The lists of ForgeManager
// are static, so the tests share them with the game and can change them directly.
class ForgeStoreTest : public testing::SpineFixture {
protected:
    // The stored values are written before the scene is loaded, because the designs are read at
    // start-up. With no argument the store is left as it is, which the restart test needs to find
    // what it saved. A failed assertion in here returns from this helper alone, not from the test.
    void open_title(const std::vector<std::pair<std::string, std::string>>& stored = {}) {
        if (!stored.empty()) write_store(stored);
        engine->scenes().load_scene_now("TitleScreen");
        frames(3);
        game = GameLogic::Instance.get();
        ASSERT_NE(game, nullptr);
    }
    WeaponController& run_weapon(int archetype) {
        return *game->weaponObjects[static_cast<size_t>(ForgeManager::TemplateEntries[archetype])]
                    ->get_component<WeaponController>();
    }
    // Borrowed, and taken anew by each open_title(): once the engine is reset it must not be used
    // until the title is open again.
    GameLogic* game = nullptr;
};

TEST_F(ForgeStoreTest, StartUpBuildsTheBaseDesignsAndAnEmptyStoreWritesAnEmptyList) {
    open_title();
    ASSERT_EQ(game->baseForgeDataWeapon.size(), 3u);
    const int forms[] = {13, 103, 211};
    const char* names[] = {"Projectile", "Support", "Orbiting"};
    const char* shots[] = {"ForgeShot_13", "ForgeShot_103", "ForgeShot_211"};
    for (int a = 0; a < 3; ++a) {
        const WeaponData& base = game->baseForgeDataWeapon[static_cast<size_t>(a)];
        EXPECT_EQ(base.forgeweapon_type, a);
        EXPECT_EQ(base.forgebullet_id, forms[a]);
        // A stored design carries the same number as the base of its archetype (Fang 15, Moon 17),
        // so unique_id names the archetype and forge_unique_id tells designs apart.
        EXPECT_EQ(base.unique_id, 15 + a);
        EXPECT_EQ(base.name, names[a]);
        // Without an active design the run weapon is the base design with its form.
        WeaponController& w = run_weapon(a);
        EXPECT_EQ(w.forgebullet_id, forms[a]) << a;
        EXPECT_EQ(w.unique_id, 15 + a);
        ASSERT_TRUE(w.prefab) << a;
        EXPECT_EQ(w.prefab->name(), shots[a]);
        EXPECT_TRUE(w.is_locked()) << "a challenge in play unlocks it";
        EXPECT_FALSE(w.locking_challenge.type == ChallengeData::Type::None);
    }
    // An orbiting design moves by its angular speed, normal_speed, and its forward speed stays 0.
    EXPECT_EQ(game->baseForgeDataWeapon[2].speed, 0.0f);
    EXPECT_GT(game->baseForgeDataWeapon[2].normal_speed, 0.0f);
    EXPECT_EQ(game->ForgeLevel(), 0);

    // The names follow the language.
    eng::Localization::get().select("it");
    // Called by hand after the language is selected. The check for an empty name is needed because
    // an empty one would also differ from "Projectile".
    game->onLanguageChanged();
    EXPECT_NE(game->baseForgeDataWeapon[0].name, "Projectile");
    EXPECT_FALSE(game->baseForgeDataWeapon[0].name.empty());

    for (int a = 0; a < 3; ++a) EXPECT_TRUE(ForgeManager::List(a)->empty());
    ForgeManager::SaveObjects();
    EXPECT_EQ(SaveSystem::GetString("armiForgia"), "[]");
    EXPECT_FALSE(SaveSystem::HasKey("armiForgia_unreadable"));
}

TEST_F(ForgeStoreTest, AStoredTextIsReadAtStartUpAndWrittenBackByteForByte) {
    // The active choice is a separate key holding the design's forge_unique_id as text; the list
    // itself does not say which design is active.
    open_title({{"armiForgia", kGolden}, {"ForgeProj", "638712345678901234"}});
    ASSERT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), 1u);
    ASSERT_EQ(ForgeManager::forgeWeaponOrbitObjects.size(), 1u);
    EXPECT_TRUE(ForgeManager::forgeWeaponSupportObjects.empty());
    // The comparison is on the text, so field order, escapes, the spelling of numbers such as 4.0
    // and 1e+20, and the 64-bit ids all have to survive reading and writing.
    EXPECT_EQ(ForgeManager::ToJsonText(), kGolden);

    // The active projectile design is the run weapon; the others keep their base.
    WeaponController& w = run_weapon(0);
    EXPECT_EQ(w.name, "Fang \"Ⅱ\"");
    EXPECT_EQ(w.forgebullet_id, 14);
    EXPECT_EQ(w.forge_levelup_configuration_id, 2);
    EXPECT_EQ(w.damage, 12);
    EXPECT_FLOAT_EQ(w.fixedSpreadAngle, 45.0f);
    EXPECT_EQ(w.subWeaponFeatures.size(), 1u);
    EXPECT_EQ(w.prefab->name(), "ForgeShot_14");
    EXPECT_EQ(run_weapon(2).forgebullet_id, 211);
    // The stored orbiting design has form 211 too, so the name is what shows that the base is in
    // use: Moon is in the list, but no key makes it active.
    EXPECT_EQ(run_weapon(2).name, "Orbiting");
}

TEST_F(ForgeStoreTest, OlderOrForeignRecordsReadWithTheNewRecordDefaults) {
    open_title();
    // The counts are the designs expected in each list, and whole is what ParseText() returns:
    // false when something could not be read. A record of an archetype without a list is skipped
    // and still counts as read.
    struct Case {
        const char* text;
        size_t projectiles, supports, orbits;
        bool whole;
    };
    const Case cases[] = {
        {"[]", 0, 0, 0, true},
        {"", 0, 0, 0, true},
        // An older record: no scale, no growth, no start angle.
        {R"([{"forgeweapon_type":1,"forgebullet_id":103,"name":"Old","damage":5}])", 0, 1, 0, true},
        // Another archetype is dropped; the rest stays.
        {R"([{"forgeweapon_type":3,"name":"Odd"},{"forgeweapon_type":0,"name":"Ok"}])", 1, 0, 0, true},
        // A broken record costs only itself.
        {R"([{"forgeweapon_type":0,"name":"A"},7,{"forgeweapon_type":2,"name":"B"}])", 1, 0, 1, false},
        {"not json", 0, 0, 0, false},
        {R"({"forgeweapon_type":0})", 0, 0, 0, false},
    };
    // The cases share the static lists, so the counts also show that each parse replaces what the
    // one before left: the projectile of the fourth case is gone, not added to, in the fifth.
    for (const Case& c : cases) {
        EXPECT_EQ(ForgeManager::ParseText(c.text), c.whole) << c.text;
        EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), c.projectiles) << c.text;
        EXPECT_EQ(ForgeManager::forgeWeaponSupportObjects.size(), c.supports) << c.text;
        EXPECT_EQ(ForgeManager::forgeWeaponOrbitObjects.size(), c.orbits) << c.text;
    }
    // Parsed again, because the last case left all three lists empty.
    ASSERT_TRUE(ForgeManager::ParseText(cases[2].text));
    const WeaponData& old = ForgeManager::forgeWeaponSupportObjects[0];
    EXPECT_FLOAT_EQ(old.forgeScaleMultiplier, 1.0f);
    EXPECT_EQ(old.forge_levelup_configuration_id, 1);
    EXPECT_FLOAT_EQ(old.fixedSpreadAngle, 0.0f);
    EXPECT_GT(old.forge_unique_id, 630000000000000000LL);
}

TEST_F(ForgeStoreTest, AnUnreadableStoreIsKeptAsideBeforeTheNextSave) {
    // Cut off inside the array, so the text as a whole does not parse and even its complete first
    // record is lost, unlike a bad record within a well-formed array.
    const std::string broken = R"([{"forgeweapon_type":0,"name":"Mine"},)";
    open_title({{"armiForgia", broken}});
    EXPECT_FALSE(ForgeManager::StoreRead);
    for (int a = 0; a < 3; ++a) EXPECT_TRUE(ForgeManager::List(a)->empty());
    WeaponData fresh;
    fresh.name = "New";
    ForgeManager::forgeWeaponProjectilesObjects.push_back(fresh);
    // A design made after the failed reading has to be saved as well, so the save does not refuse:
    // it copies the unread text to a key of its own and then overwrites armiForgia.
    ForgeManager::SaveObjects();
    EXPECT_EQ(SaveSystem::GetString("armiForgia_unreadable"), broken);
    ForgeManager::SaveObjects();  // the game's own text is not kept aside again
    // Had the second save made a copy too, the new list would have replaced the player's old text
    // here.
    EXPECT_EQ(SaveSystem::GetString("armiForgia_unreadable"), broken);
    EXPECT_NE(SaveSystem::GetString("armiForgia").find("\"New\""), std::string::npos);
}

TEST_F(ForgeStoreTest, AnActiveIdThatNamesNoDesignGivesTheBaseDesign) {
    open_title({{"armiForgia", kGolden}});
    // The second id is one above Fang's. Ids of this size lie 128 apart in a double, so a match
    // made in floating point would wrongly accept it. "12x" is not a whole number although it
    // starts with one.
    for (const char* id : {"-1", "638712345678901235", "garbage", "12x", ""}) {
        SaveSystem::SetString("ForgeProj", id);
        ForgeManager::RefreshActiveArchetypes();
        EXPECT_EQ(run_weapon(0).name, "Projectile") << id;
        EXPECT_EQ(run_weapon(0).forgebullet_id, 13) << id;
    }
    SaveSystem::DeleteKey("ForgeProj");
    ForgeManager::RefreshActiveArchetypes();
    EXPECT_EQ(run_weapon(0).forgebullet_id, 13);
    ForgeManager::SetActiveId(2, 638712345678901299LL);
    ForgeManager::RefreshActiveArchetypes();
    EXPECT_EQ(run_weapon(2).name, "Moon");
    EXPECT_EQ(run_weapon(2).speed, 0.0f);
    EXPECT_FLOAT_EQ(run_weapon(2).normal_speed, 180.0f);
}

TEST_F(ForgeStoreTest, AnActivatedDesignIsStillActiveAfterARestartAndDeletingItFallsBack) {
    open_title();
    // Duplicate() gives the copy an id of its own; with the base's id the two could not be told
    // apart when one is made active.
    WeaponData mine = WeaponData::Duplicate(game->baseForgeDataWeapon[1]);
    mine.name = "Mine";
    mine.damage = 3;
    // The list takes a copy, so the design activated below is the list's element, not the local
    // one.
    ForgeManager::forgeWeaponSupportObjects.push_back(mine);
    // Activated before any save of the list: the list is stored with the choice.
    ForgeManager::Activate(1, ForgeManager::forgeWeaponSupportObjects.back());
    EXPECT_EQ(run_weapon(1).name, "Mine");
    // The waits on both sides let a running save end before the forced one, and the forced one end
    // before the engine goes away.
    SaveSystem::WaitForSaves();
    SaveSystem::DoSaveNow();
    SaveSystem::WaitForSaves();
    const std::string active = SaveSystem::GetString("ForgeSupp");

    // A new session reads both.
    engine.reset();
    testing::reset_spine_state();
    eng::EngineConfig c;
    c.headless = true;
    // The same directory is what links the two sessions.
    c.persistent_data_dir = dir.string();
    c.clock = clock;
    engine = std::make_unique<eng::Engine>(c);
    open_title();
    EXPECT_EQ(SaveSystem::GetString("ForgeSupp"), active);
    ASSERT_EQ(ForgeManager::forgeWeaponSupportObjects.size(), 1u);
    EXPECT_EQ(run_weapon(1).name, "Mine");
    EXPECT_EQ(run_weapon(1).damage, 3);

    // Deleting the active design puts the base back on the run weapon, stores the base's id as the
    // choice and saves the shortened list. An id that is not in the list returns false.
    EXPECT_TRUE(ForgeManager::Delete(1, ForgeManager::forgeWeaponSupportObjects[0].forge_unique_id));
    EXPECT_FALSE(ForgeManager::Delete(1, 12345));
    EXPECT_TRUE(ForgeManager::forgeWeaponSupportObjects.empty());
    EXPECT_EQ(run_weapon(1).name, "Support");
    EXPECT_EQ(SaveSystem::GetString("ForgeSupp"), std::to_string(game->baseForgeDataWeapon[1].forge_unique_id));
    EXPECT_EQ(SaveSystem::GetString("armiForgia"), "[]");
}

TEST_F(ForgeStoreTest, CopiesKeepEveryValueAndOnlyDuplicatesTakeANewIdentity) {
    open_title({{"armiForgia", kGolden}});
    const WeaponData& a = ForgeManager::forgeWeaponProjectilesObjects[0];
    WeaponData dup = WeaponData::Duplicate(a);
    EXPECT_NE(dup.forge_unique_id, a.forge_unique_id);
    // With the id made equal, equal texts prove that the id was the single difference.
    dup.forge_unique_id = a.forge_unique_id;
    EXPECT_EQ(dup.ToJsonText(), a.ToJsonText());

    // Through a weapon and back: the record's values, but the form's own flags and
    // description win over the stored ones.
    WeaponController& w = run_weapon(0);
    w.copy_from(a);
    WeaponData back(w);
    auto form = ForgeBullet_Data::FindExact(14);
    // The rest is taken from the stored record, so any other field changed on the way through the
    // weapon shows up in the text. The id is copied from the result and so is left out of the
    // comparison.
    WeaponData expected = a;
    expected.description = form->description;
    expected.spreadMode = form->spreadMode;
    expected.applyAmountToClipSize = form->applyAmountToClipSize;
    expected.suppressedLevelUpOfBulletLife = form->suppressedLevelUpOfBulletLife;
    expected.forge_unique_id = back.forge_unique_id;
    EXPECT_EQ(back.ToJsonText(), expected.ToJsonText());
    WeaponData orbit = ForgeManager::forgeWeaponOrbitObjects[0];
    orbit.speed = 5.0f;  // an orbiting design never keeps a forward speed
    WeaponData copy = WeaponData::Duplicate(orbit);
    EXPECT_EQ(copy.speed, 0.0f);
    EXPECT_FLOAT_EQ(copy.normal_speed, 180.0f);

    // Override arrays of different lengths pair up to the shorter.
    WeaponData odd;
    odd.subweapon_features_keys = {1, 2, 3};
    // Three keys and one value list give one pair, for key 1; keys 2 and 3 have nothing to pair
    // with and are left out. With no keys there is no pair, and digestFeatureList() still clears
    // what the weapon held.
    odd.subweapon_features_values = {{{SubWeaponFeatureTarget::Bullet1OnEndW, WeaponFeatureType::Damage, 2.0f}}};
    odd.digestFeatureList(w);
    ASSERT_EQ(w.subWeaponFeatures.size(), 1u);
    EXPECT_EQ(w.subWeaponFeatures.begin()->first, 1);
    odd.subweapon_features_keys.clear();
    odd.digestFeatureList(w);
    EXPECT_TRUE(w.subWeaponFeatures.empty());
}

TEST_F(ForgeStoreTest, AnUnlockedArchetypeOpensItsPanelAndThenAnnouncesItsForms) {
    open_title();
    auto announced = [] {
        std::vector<std::string> names;
        for (IChallengeLockableElement* e : GameLogic::profile.challenges_completed) names.push_back(e->ElementName());
        return names;
    };
    auto has = [&](const std::string& n) {
        const auto a = announced();
        return std::find(a.begin(), a.end(), n) != a.end();
    };
    // A form waits while its archetype is locked.
    ChallengeManager::GenerateUnlockNotification(ForgeBullet_Data::FindExact(103).get());
    EXPECT_TRUE(announced().empty());

    // The title's panel, as the player sees it.
    struct Panel : NotificationManager::Presenter {
        // Keeping the notification without closing it holds the forms back, which lets the test
        // look at the state in between.
        std::shared_ptr<NotificationManager::Notification> shown;
        void Accept(const std::shared_ptr<NotificationManager::Notification>& n) override { shown = n; }
    } title_panel;
    // The manager gets the address of a local object, so it has to be unregistered before the test
    // ends.
    NotificationManager::RegisterPresenter(NotificationManager::Notification::Type::MajorUnlockTitleMessage, &title_panel);
    ChallengeManager::DebugUnlock(&run_weapon(1).locking_challenge);
    EXPECT_GE(game->ForgeLevel(), 1);
    std::shared_ptr<NotificationManager::Notification> panel = title_panel.shown;
    ASSERT_TRUE(panel) << "the support archetype's title panel";
    // 16 is the unique_id of the support base design, 15 + 1.
    EXPECT_EQ(panel->message, "Archetype_16");
    EXPECT_TRUE(has("Support"));
    EXPECT_FALSE(has("Hailstone"));
    // Closing the panel is the step that announces the forms: before it the archetype is in the
    // list and Hailstone is not.
    panel->MarkClosed();
    // Every available support form; not one still locked, not one of other archetypes.
    EXPECT_TRUE(has("Hailstone"));
    EXPECT_FALSE(has("Crescent Sweep"));
    EXPECT_FALSE(has("Ember Halo"));
    NotificationManager::RegisterPresenter(NotificationManager::Notification::Type::MajorUnlockTitleMessage, nullptr);
}

TEST_F(ForgeStoreTest, FormsAndGrowthsAreLockedBoughtAndHeldBackAsElements) {
    open_title();
    auto priced = ForgeBullet_Data::FindExact(15);
    auto locked = ForgeBullet_Data::FindExact(104);
    auto soon = ForgeBullet_Data::FindExact(213);
    auto growth = ForgeLevelup_Data::FindExact(3);
    ASSERT_TRUE(priced && locked && soon && growth);
    // Find() falls back to the first form for an unknown id, so its result does not show whether
    // the id exists; the lookups above use FindExact() for that.
    EXPECT_EQ(ForgeBullet_Data::Find(999)->ID, DataBase::Instance().bullets.front()->ID);
    EXPECT_TRUE(locked->is_locked());
    EXPECT_FALSE(priced->is_locked());
    EXPECT_TRUE(soon->ComingSoon());
    GameLogic::process.DebugMode = true;
    EXPECT_FALSE(soon->ComingSoon());
    // DebugMode is shared state and lifts the hold on coming forms, so it is put back before the
    // purchases.
    GameLogic::process.DebugMode = false;

    // A longer name bought before is not this one.
    SaveSystem::SetString("PurchasedBullets", ",#" + priced->name + " Deluxe#");
    EXPECT_FALSE(priced->is_purchased());
    EXPECT_TRUE(priced->is_purchasable());
    GameLogic::profile.change_gold(100);
    // A refused purchase takes nothing. Below, 500 gold become 200, so the form costs 300 and
    // these 100 are too few.
    EXPECT_FALSE(priced->process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 100.0f);
    GameLogic::profile.change_gold(400);
    EXPECT_TRUE(priced->process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 200.0f);
    EXPECT_TRUE(priced->is_purchased());
    EXPECT_TRUE(growth->is_purchasable());
    EXPECT_TRUE(growth->process_purchase());
    // Growths are recorded under a key of their own, apart from the forms in PurchasedBullets.
    EXPECT_NE(SaveSystem::GetString("PurchasedForgeLevelTypes").find(growth->name), std::string::npos);
    EXPECT_EQ(growth->GetUnlockMessage(), "You have unlocked a new growth: " + growth->ElementName());
}

}  // namespace
}  // namespace vexlo
