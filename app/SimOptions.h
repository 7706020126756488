#pragma once
// vexlo-sim's command line: what a run asks for, read from its arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::sim {

struct SimOptions {
    std::string scene = "Demo";
    std::string screenshot;
    std::string content_root;  // holds data/ and assets/
    std::string level;         // loaded once the game controller has started
    long frames = 60;
    bool autoplay = false;
    bool resume = false;  // the stored saved run comes back (and goes on)
    bool close = false;   // after the last frame the window is closed, as a player closes it
    std::string end;         // "victory" or "defeat": the run ends as soon as the level runs
    std::string pause_view;  // map, options, feedback, cheats, performance or benchmark
    std::string offer;       // "class" or "weapon"
    long pick = 0;           // card to take, from 1; 0 leaves the offer open
    std::string quality;     // the quality preset the level starts with
    std::string weather;     // a weather forced and held over the level
    long crowd = 0;          // enemies kept around the hero
    std::string spawn;       // an enemy placed beside the hero once
    bool frame_times = false;
    std::string locale;  // chosen once the game controller has started
    // "heroes", "shop", "challenges", "encyclopedia": that title button pressed once its
    // menu is usable; "cloudsave": in debug mode, the cloud-save screen with one log line;
    // "options"; "forge": the forge, its projectile archetype unlocked.
    std::string menu;
    bool open_editor = false;  // --menu forge-editor: then Modify on the forge's base design
    std::string forge_view;    // "picker": the forms' picker; "help": the list's Help (the tutorial)
    std::optional<uint32_t> seed;  // the engine's random source

    // --check-pixel FILE CHECK...: no run, only the checks of a PNG.
    bool check_pixel = false;
    std::string check_file;
    std::vector<std::string> checks;

    bool help = false;        // --help: the usage, and nothing else
    std::string error;        // what is wrong with the arguments (the program exits with 2)
    bool show_usage = false;  // the usage follows the error (an unknown option) or is asked for

    bool ok() const { return error.empty(); }

    // Reads the arguments after the program's name; a bad one stops the reading with
    // `error` set, and the other fields as far as they were read.
    static SimOptions parse(const std::vector<std::string>& args);
};

// The usage text, as --help prints it.
const char* sim_usage();

}  // namespace vexlo::sim
