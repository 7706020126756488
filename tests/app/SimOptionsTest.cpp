/*
 * Feeds argument lists to SimOptions::parse and compares the fields or the error it returns.
 * Arguments are read from left to right: a later option can replace what an earlier one set, and a
 * bad option, a help request or --check-pixel ends the normal reading. Bad input does not throw;
 * ok() and error carry the result, and show_usage tells whether the usage text belongs with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimOptions.h"

using vexlo::sim::SimOptions;

namespace {

SimOptions parse(std::vector<std::string> args) { return SimOptions::parse(args); }

}  // namespace

TEST(SimOptions, ReadsARunsAsks) {
    SimOptions o = parse({"--level", "Level2", "--frames", "240", "--pause", "map", "--offer", "weapon", "--pick", "3",
                          "--quality", "performance", "--weather", "fog", "--crowd", "300", "--seed", "7", "--locale", "ru",
                          "--spawn", "WolfAlpha", "--frame-times", "--close", "--data", "/tmp/d", "--screenshot", "s.png"});
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_EQ(o.level, "Level2");
    EXPECT_EQ(o.scene, "TitleScreen");  // a level starts from the title
    EXPECT_EQ(o.frames, 240);
    EXPECT_EQ(o.pause_view, "map");
    EXPECT_EQ(o.offer, "weapon");
    EXPECT_EQ(o.pick, 3);
    EXPECT_EQ(o.quality, "performance");
    EXPECT_EQ(o.weather, "fog");
    EXPECT_EQ(o.crowd, 300);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.locale, "ru");
    EXPECT_EQ(o.spawn, "WolfAlpha");
    EXPECT_TRUE(o.frame_times);
    EXPECT_TRUE(o.close);
    EXPECT_EQ(o.content_root, "/tmp/d");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_FALSE(o.show_usage);
}

// Autoplay's own length is 5 * 60 * 60 + 600 = 18600 frames: five minutes at 60 frames a second,
// and 600 frames more.
TEST(SimOptions, DefaultsAndTheOrderOfScenes) {
    SimOptions none = parse({});
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.scene, "Demo");
    EXPECT_EQ(none.frames, 60);
    EXPECT_FALSE(none.seed.has_value());
    // The last of --scene and --level wins the first scene.
    EXPECT_EQ(parse({"--level", "Level1", "--scene", "UiDemo"}).scene, "UiDemo");
    // --resume also makes the title the first scene, over the earlier --scene.
    EXPECT_EQ(parse({"--scene", "UiDemo", "--resume"}).scene, "TitleScreen");
    // An autoplayed run is five minutes long unless told otherwise, wherever --frames stands.
    EXPECT_EQ(parse({"--autoplay"}).frames, 5 * 60 * 60 + 600);
    // The given 90 stands although --autoplay is read after it, so autoplay's length may only act
    // as a default.
    EXPECT_EQ(parse({"--frames", "90", "--autoplay"}).frames, 90);
}

// One --menu value can set several fields. Each forge value is stored as plain "forge"; the part
// after the dash becomes forge_view, as in forge-picker giving "picker", except that forge-editor
// sets open_editor instead.
TEST(SimOptions, ForgeMenusOpenTheForgeFirst) {
    struct Case {
        const char* menu;
        const char* then_view;
        bool editor;
    } cases[] = {{"forge", "", false}, {"forge-editor", "", true}, {"forge-picker", "picker", false}, {"forge-help", "help", false}};
    for (const Case& c : cases) {
        SimOptions o = parse({"--menu", c.menu});
        ASSERT_TRUE(o.ok()) << c.menu << ": " << o.error;
        EXPECT_EQ(o.menu, "forge") << c.menu;
        EXPECT_EQ(o.forge_view, c.then_view) << c.menu;
        EXPECT_EQ(o.open_editor, c.editor) << c.menu;
        EXPECT_EQ(o.scene, "TitleScreen") << c.menu;
    }
}

// The first --frames stands before --check-pixel and is read as an option. After the file name the
// arguments are kept as they are, so the second --frames and its "x" become two checks and not an
// error.
TEST(SimOptions, CheckPixelTakesTheRestAsChecks) {
    SimOptions o = parse({"--frames", "5", "--check-pixel", "shot.png", "1,2,3,4,5", "--frames", "x"});
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_TRUE(o.check_pixel);
    EXPECT_EQ(o.check_file, "shot.png");
    EXPECT_EQ(o.checks, (std::vector<std::string>{"1,2,3,4,5", "--frames", "x"}));
}

// The --frames 0 behind --help would be an error by itself. It is not reached, so ok() stays true.
TEST(SimOptions, HelpAsksForTheUsageAlone) {
    SimOptions o = parse({"--help", "--frames", "0"});
    EXPECT_TRUE(o.ok());
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.show_usage);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_NE(std::string(vexlo::sim::sim_usage()).find("--check-pixel"), std::string::npos);
}

// A bad value gives just its message; an unknown option also asks for the usage. Limits are tried
// just outside their ends, such as 5001 for 5000, and the long row of nines must be refused and
// not wrap into range. "12x" shows that a number has to fill the whole argument, and "forge-" that
// a known prefix is not enough.
TEST(SimOptions, BadOptionsGiveAClearError) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
        bool usage;
    } cases[] = {
        {{"--frames", "0"}, "--frames needs a positive number", false},
        {{"--frames", "12x"}, "--frames needs a positive number", false},
        {{"--frames", ""}, "--frames needs a positive number", false},
        {{"--end", "draw"}, "--end takes victory or defeat", false},
        {{"--pause", "inventory"}, "--pause takes map, options, feedback, cheats, performance or benchmark", false},
        {{"--offer", "gold"}, "--offer takes class or weapon", false},
        {{"--pick", "5"}, "--pick takes a card number from 1 to 4", false},
        {{"--pick", "0"}, "--pick takes a card number from 1 to 4", false},
        {{"--quality", "ultra"}, "--quality takes performance, standard or quality", false},
        {{"--weather", "sun"}, "--weather takes rain, storm, snow, fog or cloudy", false},
        {{"--crowd", "5001"}, "--crowd needs a number from 0 to 5000", false},
        {{"--crowd", "-1"}, "--crowd needs a number from 0 to 5000", false},
        {{"--seed", "2147483647"}, "--seed needs a number from 0 to 2147483646", false},
        {{"--seed", "99999999999999999999999"}, "--seed needs a number from 0 to 2147483646", false},
        {{"--menu", "inventory"},
         "--menu takes heroes, shop, challenges, encyclopedia, cloudsave, options, forge, forge-editor, forge-picker or forge-help",
         false},
        {{"--menu", "forge-"},
         "--menu takes heroes, shop, challenges, encyclopedia, cloudsave, options, forge, forge-editor, forge-picker or forge-help",
         false},
        {{"--fly"}, "unknown option '--fly'", true},
        // A value missing at the end reads as an unknown option.
        {{"--level"}, "unknown option '--level'", true},
        {{"--check-pixel"}, "unknown option '--check-pixel'", true},
        // The first bad option stops the reading.
        {{"--frames", "-3", "--fly"}, "--frames needs a positive number", false},
    };
    for (const Case& c : cases) {
        SimOptions o = SimOptions::parse(c.args);
        EXPECT_FALSE(o.ok()) << c.args[0];
        // The whole text is compared, so new wording in the parser has to be repeated in the
        // table. The first argument labels the case, so no case may have an empty list.
        EXPECT_EQ(o.error, c.error) << c.args[0];
        EXPECT_EQ(o.show_usage, c.usage) << c.args[0];
        EXPECT_FALSE(o.help);
    }
}
