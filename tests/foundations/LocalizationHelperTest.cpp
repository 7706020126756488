/*
 * Checks text lookup, bonus suffixes, font changes and the start-up language rule of the
 * localization helper, and the single game options record. Choosing a locale also stores its code
 * and asks for a save with an upload, so the fixture opens the save store first, collects the
 * fonts announced and counts the uploads. Language, save store and options are static state, which
 * is why the font handlers are dropped and the options record is reset after use.
 */
#include <gtest/gtest.h>

#include "control/SpineFixture.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {
namespace {

using testing::SpineFixture;

class LocalizationHelperTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        ASSERT_TRUE(SaveSystem::Init());
        eng::Localization::get().font_changed.subscribe([this](const std::string& f) { fonts.push_back(f); });
        ServiceWrapper::Uploader = [this](const std::string&) { ++uploads; };
    }
    // The font handler captures this fixture, so it goes before the fixture does; a later font
    // change would otherwise write to a destroyed vector.
    void TearDown() override {
        eng::Localization::get().font_changed.clear();
        SpineFixture::TearDown();
    }
    std::vector<std::string> fonts;
    int uploads = 0;
};

TEST(LocalizationHelperBonus, OnlyASinglePlusMakesABonusSuffix) {
    // The suffix starts one character before the plus: in "Sword +2" the plus is at index 6, so
    // the cut is at 5 and gives " +2", while "Sword+" gives "d+". A plus at index 0 has nothing
    // before it, and the whole text is returned.
    struct Case {
        const char* name;
        std::optional<std::string> bonus;
    };
    for (const Case& c : {Case{"Sword +2", " +2"}, Case{"Sword+", "d+"}, Case{"+5", "+5"}, Case{"a+b+c", std::nullopt},
                          Case{"Plain", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalizationHelper::ExtractBonus(c.name), c.bonus);
    }
    EXPECT_EQ(LocalizationHelper::CountOccourrences("a+b+c", '+'), 2);
}

TEST_F(LocalizationHelperTest, LookupsFallBackToTheGivenDefault) {
    EXPECT_EQ(LocalizationHelper::GetLocalization("WE_Archetipe_1_Name", "invalid"), "Projectile");
    EXPECT_EQ(LocalizationHelper::GetLocalization("no_such_key", "Fallback"), "Fallback");
    EXPECT_TRUE(logged("Could not find localization for MenuContentTable:no_such_key"));

    eng::LocalizedString ref{"MenuContentTable", "WE_Archetipe_2_Name"};
    EXPECT_EQ(LocalizationHelper::GetLocalizationKeepingBons(&ref, "Support +3"), "Support +3");
    LocalizationHelper::SetGameLocale("it");
    // The name comes from the table and the bonus from the given text: "Supporto" plus " +3". With
    // a null reference the given text comes back unchanged.
    EXPECT_EQ(LocalizationHelper::GetLocalizationKeepingBons(&ref, "Support +3"), "Supporto +3");
    EXPECT_EQ(LocalizationHelper::GetLocalizationKeepingBons(nullptr, "Support +3"), "Support +3");

    eng::LocalizedString missing{"MenuContentTable", "nothing"};
    std::string out = "x";
    EXPECT_FALSE(LocalizationHelper::TryGetLocalization(&missing, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(LocalizationHelper::GetLocalizationSafe(&missing, "Def"), "Def");
    EXPECT_TRUE(logged("Def: Could not find localization for MenuContentTable:nothing"));
}

TEST_F(LocalizationHelperTest, FontsFollowChineseAndRussianLocales) {
    LocalizationHelper::SetGameLocale("en");
    LocalizationHelper::SetGameLocale("it");
    EXPECT_TRUE(fonts.empty());
    LocalizationHelper::SetGameLocale("zh-Hans");
    LocalizationHelper::SetGameLocale("ru");
    LocalizationHelper::SetGameLocale("en");
    // en and it share a font, so switching between them announces nothing. Going from ru to en
    // does announce, though both names are DejaVu Sans.
    EXPECT_EQ(fonts, (std::vector<std::string>{"WenQuanYi Micro Hei", "DejaVu Sans", "DejaVu Sans"}));
    EXPECT_EQ(eng::Localization::get().font_family(), "DejaVu Sans");
}

TEST_F(LocalizationHelperTest, SelectingStoresTheLanguageAndUploadsEvenWhenUnchanged) {
    LocalizationHelper::SetGameLocale("it");
    SaveSystem::WaitForSaves();  // else the next request joins this write
    const int saves = SaveSystem::SaveCount;
    LocalizationHelper::SetGameLocale("it");
    EXPECT_EQ(SaveSystem::SaveCount, saves + 1);
    SaveSystem::WaitForSaves();
    // One upload for each of the two calls, so choosing the language already in use is not
    // skipped.
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(SaveSystem::GetString("Language"), "it");

    LocalizationHelper::SetGameLocale("xx");
    EXPECT_EQ(eng::Localization::get().selected_code(), "it");
    EXPECT_EQ(SaveSystem::SaveCount, saves + 1);
}

TEST_F(LocalizationHelperTest, StartUpRuleUsesTheStoredLanguage) {
    LocalizationHelper::Init(std::string("//"));
    EXPECT_EQ(eng::Localization::get().selected_code(), "en");
    EXPECT_EQ(SaveSystem::GetString("Language"), "en");
    EXPECT_TRUE(logged("Warning default language not implemented for current platform"));

    // With a language stored, the same argument now picks that language instead of falling back to
    // en.
    SaveSystem::SetString("Language", "ru");
    LocalizationHelper::Init(std::string("//"));
    EXPECT_EQ(eng::Localization::get().selected_code(), "ru");

    // No value and the text "#keep" both leave the selection as it is, while a plain code replaces
    // it even with another language stored.
    LocalizationHelper::Init(std::nullopt);
    LocalizationHelper::Init(std::string("#keep"));
    EXPECT_EQ(eng::Localization::get().selected_code(), "ru");
    LocalizationHelper::Init(std::string("it"));
    EXPECT_EQ(eng::Localization::get().selected_code(), "it");
}

TEST_F(LocalizationHelperTest, TheControllerKeepsThePlayersLanguageAcrossLaunches) {
    write_store({{"Language", "it"}});
    engine->scenes().load_scene_now("Level1");
    EXPECT_EQ(eng::Localization::get().selected_code(), "it");
}

TEST(GameOptionsRecord, OneRecordPerProcess) {
    GameOptions::Reset();
    GameOptions::Init();
    GameOptions* first = GameOptions::Instance();
    EXPECT_FLOAT_EQ(first->BG_volume, 0.0f);
    EXPECT_FLOAT_EQ(first->effect_volume, 0.0f);
    EXPECT_FLOAT_EQ(first->movementRange, 50.0f);
    EXPECT_EQ(first->performanceMode, GameOptions::PerformanceMode::Standard);
    // The inner catch checks the text and rethrows, so that EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                GameOptions::Init();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Instance already initialized");
                throw;
            }
        },
        std::logic_error);
    EXPECT_EQ(GameOptions::Instance(), first);

    GameOptions::setInputJson(R"({"bindings":[]})");
    EXPECT_EQ(GameOptions::json_string, R"({"bindings":[]})");
    GameOptions::setInputJson("");
    EXPECT_EQ(GameOptions::json_string, "");
    GameOptions::Reset();
}

}  // namespace
}  // namespace vexlo
