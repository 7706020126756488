// The shipped locale files: every locale has every entry of the default one, and
// every character of a locale's texts is in the font that locale draws with.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "control/GameLogic.h"
#include "engine/core/Templates.h"
#include "engine/text/Font.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using Tables = std::map<std::string, std::map<std::string, std::string>>;

// Flattens the "tables" object into table name, key and text. A missing object or a text that is
// not a string makes the JSON library throw, so a malformed locale file fails the test; a table
// without entries leaves no trace in the result.
Tables tables_of(const nlohmann::json& j) {
    Tables out;
    for (auto& [t, entries] : j.at("tables").items())
        for (auto& [k, v] : entries.items()) out[t][k] = v.get<std::string>();
    return out;
}

// Code points of a UTF-8 text; a broken sequence gives 0xFFFD.
std::set<uint32_t> code_points(const std::string& s) {
    std::set<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence: 0xC3 >> 5 is 6, so two bytes, and 0xE4
        // >> 4 is 14, so three. A continuation byte such as 0x9F matches none of the patterns and
        // gives 0.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence that would run past the end counts as broken too. Skipping one byte rather
        // than n lets decoding pick up again at the next lead byte.
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
            out.insert(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9 this gives 3, and the next step makes (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.insert(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

class LocaleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dir = fs::path(VEXLO_SOURCE_DIR) / "data" / "locales";
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") {
                const nlohmann::json j = eng::read_json_file(e.path().string());
                locales[j.at("code").get<std::string>()] = tables_of(j);
            }
        // The tests read locales["en"], and operator[] would quietly create an empty default
        // locale, leaving them with nothing to compare.
        ASSERT_TRUE(locales.count("en"));
    }
    std::map<std::string, Tables> locales;
};

TEST_F(LocaleFilesTest, EveryLocaleHasEveryEntryOfTheDefaultOne) {
    ASSERT_GE(locales.size(), 4u);
    for (const auto& [code, tables] : locales)
        for (const auto& [table, entries] : locales["en"])
            for (const auto& [key, text] : entries) {
                auto t = tables.find(table);
                // An entry with an empty text counts as lacking, so a blank placeholder does not
                // pass.
                const bool has = t != tables.end() && t->second.count(key) && !t->second.at(key).empty();
                EXPECT_TRUE(has) << code << " lacks " << table << "/" << key;
            }
}

// Entries the game's code asks for by name (GetLocalization("key", ...) and
// localized("key", ...)) are in the default locale, so every locale has them too.
TEST_F(LocaleFilesTest, EveryEntryTheCodeNamesIsInTheDefaultLocale) {
    // Finds only a string literal that directly follows the parenthesis, as group 1; a key passed
    // in a variable is not seen.
    const std::regex asked(R"re((?:GetLocalization|localized)\("([A-Za-z0-9_]+)")re");
    std::set<std::string> keys;
    for (const char* dir : {"foundations", "control", "actors", "input", "presentation", "interface", "menus", "forge", "services"}) {
        const fs::path folder = fs::path(VEXLO_SOURCE_DIR) / dir;
        if (!fs::exists(folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string code = text.str();
            for (std::sregex_iterator m(code.begin(), code.end(), asked), end; m != end; ++m) keys.insert((*m)[1]);
        }
    }
    // Folders that do not exist are skipped above, so a wrong source path would give no keys and a
    // loop that checks nothing.
    ASSERT_GT(keys.size(), 10u) << "the code was not found";
    const auto& entries = locales["en"]["MenuContentTable"];
    for (const std::string& key : keys) EXPECT_TRUE(entries.count(key)) << "MenuContentTable/" << key << " is in no locale";
}

TEST_F(LocaleFilesTest, TheLocalesFontHasEveryCharacterOfItsTexts) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const auto& [code, tables] : locales) {
        const std::string family = LocalizationHelper::FontFor(code, LocalizationHelper::DefaultChineseFont,
                                                                LocalizationHelper::DefaultRussianFont, LocalizationHelper::DefaultFont);
        const std::string file = eng::Font::try_find_file(family);
        ASSERT_FALSE(file.empty()) << code << ": no file for " << family;
        TTF_Font* font = TTF_OpenFont(file.c_str(), 16);
        ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
        // A set reports a repeated character once and starts with the lowest code point, which the
        // message prints. Line feeds are left out since they break lines instead of drawing a
        // glyph.
        std::set<uint32_t> missing;
        for (const auto& [table, entries] : tables)
            for (const auto& [key, text] : entries)
                for (uint32_t cp : code_points(text))
                    if (cp != '\n' && !TTF_GlyphIsProvided32(font, cp)) missing.insert(cp);
        EXPECT_TRUE(missing.empty()) << code << " (" << family << "): " << missing.size() << " characters missing, first U+"
                                     << std::hex << (missing.empty() ? 0u : *missing.begin());
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
}  // namespace vexlo
