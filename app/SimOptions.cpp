/*
 * Turns the program's arguments into one SimOptions in a single pass from left to right, and holds
 * the usage text. An option that takes a value moves the index past it, so the value is never read
 * as an option itself. Closed sets of words and numeric ranges are checked on the spot, and the
 * first bad one ends the pass with an error for the caller to print. Because the order counts, the
 * last of several options that set the same field wins, the start scene included.
 */
#include "app/SimOptions.h"

#include "app/PixelCheck.h"

namespace vexlo::sim {

namespace {

// The match is exact and case-sensitive. Callers store the word before testing it, so a refused
// word stays in its field and only `error` tells that it is bad.
bool one_of(const std::string& v, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (v == a) return true;
    return false;
}

}  // namespace

const char* sim_usage() {
    // A string literal, so the pointer stays valid for the whole program and the caller frees
    // nothing.
    return "usage: vexlo-sim [--scene NAME] [--level NAME] [--resume] [--frames N] [--close] [--autoplay] [--pause map|options|feedback|cheats|performance|benchmark] [--end victory|defeat]\n"
           "                 [--offer class|weapon [--pick N]] [--locale CODE] [--quality performance|standard|quality]\n"
           "                 [--weather rain|storm|snow|fog|cloudy] [--crowd N] [--spawn ENEMY] [--frame-times] [--seed N]\n"
           "                 [--menu heroes|shop|challenges|encyclopedia|cloudsave|options|forge|forge-editor|forge-picker|forge-help] [--screenshot OUT.png] [--data FOLDER]\n"
           "       vexlo-sim --check-pixel FILE.png x,y,r,g,b[,tolerance] | x0,y0,x1,y1,r,g,b,tolerance,least ...\n";
}

SimOptions SimOptions::parse(const std::vector<std::string>& args) {
    SimOptions o;
    bool frames_given = false;
    const size_t n = args.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last matches no branch below and ends up reported
        // as an unknown option.
        const bool has_value = i + 1 < n;
        if (a == "--check-pixel" && has_value) {
            o.check_pixel = true;
            o.check_file = args[++i];
            // The index now stands on the file name, so the checks start one past it: for
            // "--check-pixel a.png c1 c2" it is 1 and the list takes arguments 2 and 3. Everything
            // after the file is a check, which is why the parsing ends here.
            o.checks.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return o;
        } else if (a == "--scene" && has_value) {
            o.scene = args[++i];
        } else if (a == "--level" && has_value) {
            o.level = args[++i];
            // The level is loaded from the title scene, so this replaces a --scene given earlier;
            // one given later replaces it in turn.
            o.scene = "TitleScreen";
        } else if (a == "--frames" && has_value) {
            if (!parse_int(args[++i].c_str(), o.frames) || o.frames < 1) {
                o.error = "--frames needs a positive number";
                return o;
            }
            // Remembered apart from the number, since an explicit --frames 60 looks just like the
            // default.
            frames_given = true;
        } else if (a == "--end" && has_value) {
            o.end = args[++i];
            if (!one_of(o.end, {"victory", "defeat"})) {
                o.error = "--end takes victory or defeat";
                return o;
            }
        } else if (a == "--close") {
            o.close = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--resume") {
            o.resume = true;
            o.scene = "TitleScreen";
        } else if (a == "--pause" && has_value) {
            o.pause_view = args[++i];
            if (!one_of(o.pause_view, {"map", "options", "feedback", "cheats", "performance", "benchmark"})) {
                o.error = "--pause takes map, options, feedback, cheats, performance or benchmark";
                return o;
            }
        } else if (a == "--offer" && has_value) {
            o.offer = args[++i];
            if (!one_of(o.offer, {"class", "weapon"})) {
                o.error = "--offer takes class or weapon";
                return o;
            }
        } else if (a == "--pick" && has_value) {
            // Zero is refused because the field's default of 0 already means that no card is
            // taken.
            if (!parse_int(args[++i].c_str(), o.pick) || o.pick < 1 || o.pick > 4) {
                o.error = "--pick takes a card number from 1 to 4";
                return o;
            }
        } else if (a == "--quality" && has_value) {
            o.quality = args[++i];
            if (!one_of(o.quality, {"performance", "standard", "quality"})) {
                o.error = "--quality takes performance, standard or quality";
                return o;
            }
        } else if (a == "--weather" && has_value) {
            o.weather = args[++i];
            if (!one_of(o.weather, {"rain", "storm", "snow", "fog", "cloudy"})) {
                o.error = "--weather takes rain, storm, snow, fog or cloudy";
                return o;
            }
        } else if (a == "--crowd" && has_value) {
            if (!parse_int(args[++i].c_str(), o.crowd) || o.crowd < 0 || o.crowd > 5000) {
                o.error = "--crowd needs a number from 0 to 5000";
                return o;
            }
        } else if (a == "--spawn" && has_value) {
            o.spawn = args[++i];
        } else if (a == "--seed" && has_value) {
            // Read into a local first, so a refused seed leaves the optional unset. The upper
            // bound also makes the narrowing to 32 bits lossless.
            long seed = 0;
            if (!parse_int(args[++i].c_str(), seed) || seed < 0 || seed > 2147483646L) {
                o.error = "--seed needs a number from 0 to 2147483646";
                return o;
            }
            o.seed = static_cast<uint32_t>(seed);
        } else if (a == "--frame-times") {
            o.frame_times = true;
        } else if (a == "--menu" && has_value) {
            o.menu = args[++i];
            // The three forge variants become the plain forge menu plus a second request, before
            // the list of allowed names is tested. That list therefore holds only "forge".
            if (o.menu == "forge-editor") {
                o.menu = "forge";
                o.open_editor = true;
            } else if (o.menu == "forge-picker" || o.menu == "forge-help") {
                // Drops the six characters of "forge-", leaving "picker" or "help".
                o.forge_view = o.menu.substr(6);
                o.menu = "forge";
            }
            if (!one_of(o.menu, {"heroes", "shop", "challenges", "encyclopedia", "cloudsave", "options", "forge"})) {
                o.error =
                    "--menu takes heroes, shop, challenges, encyclopedia, cloudsave, options, forge, forge-editor, forge-picker or forge-help";
                return o;
            }
            o.scene = "TitleScreen";
        } else if (a == "--locale" && has_value) {
            // Stored unchecked: whether the locale exists is known only once the engine has its
            // data.
            o.locale = args[++i];
        } else if (a == "--data" && has_value) {
            o.content_root = args[++i];
        } else if (a == "--screenshot" && has_value) {
            o.screenshot = args[++i];
        } else if (a == "--help" || a == "-h") {
            o.help = true;
            o.show_usage = true;
            return o;
        } else {
            o.error = "unknown option '" + a + "'";
            o.show_usage = true;
            return o;
        }
    }
    // Five minutes of play at 60 frames a second, plus the title and loading.
    if (o.autoplay && !frames_given) o.frames = 5 * 60 * 60 + 600;
    // Decided after the loop so that --frames counts whether it stands before or after --autoplay.
    // The default comes to 18000 + 600 = 18600 frames.
    return o;
}

}  // namespace vexlo::sim
