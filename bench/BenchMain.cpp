// The one entry point of vexlo-bench; benchmarks live in the other files here. After
// the run, each crowd benchmark is set beside its anchors of the same crowd size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "bench/FirstFrame.h"
#include "bench/Stats.h"

namespace {

// The first three figures of /proc/loadavg; "unknown" where there is none.
std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    // One test covers both a file that can't be opened and one with fewer than three fields, since
    // a failed open makes the first read fail too.
    if (!(in >> a >> b >> c)) return "unknown";
    return a + " " + b + " " + c;
}

// "BM_LevelUpdateCrowd.still/3000" -> "3000"
std::string size_of(const std::string& name) {
    const size_t a = name.find('/');
    if (a == std::string::npos) return "";
    // The size ends at a second slash if there is one, so "BM_X/3000/iterations:5" has a = 4 and b
    // = 9 and gives the four characters "3000". Without a second slash the rest of the name is
    // taken.
    const size_t b = name.find('/', a + 1);
    return name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// Gives the first entry of that benchmark and size, or null. The slash added to the prefix keeps a
// benchmark whose name merely begins with the same text from matching. The pointer is to the map's
// own entry, not a copy, so it must not outlive it.
const std::map<std::string, double>* find(const std::string& bench, const std::string& size) {
    for (const auto& [name, f] : bench::figures())
        if (name.rfind(bench + "/", 0) == 0 && size_of(name) == size) return &f;
    return nullptr;
}

// Prints one line for each recorded size of the subject. An anchor not recorded at that size just
// drops its part of the line, but an entry that is there must hold all three step_ms figures, as
// at() throws on a missing key. Ratios are subject over anchor: 6 ms against 4 ms prints 1.50.
void compare(const char* subject, const char* overlap_anchor) {
    static const char* floors[] = {"BM_CrowdFloor", "BM_CrowdPlainFloor"};
    for (const auto& [name, f] : bench::figures()) {
        if (name.rfind(std::string(subject) + "/", 0) != 0) continue;
        const std::string n = size_of(name);
        const auto* box2d = find(overlap_anchor, n);
        std::printf("%s %s enemies: step median %.3f mean %.3f p99 %.3f ms", subject, n.c_str(), f.at("step_ms_median"),
                    f.at("step_ms_mean"), f.at("step_ms_p99"));
        // A floor can be the subject itself, as BM_CrowdPlainFloor is in main; it is then skipped
        // rather than set against itself. The + 3 drops "BM_" from the printed name.
        for (const char* anchor : floors)
            if (const auto* floor = std::string(anchor) == subject ? nullptr : find(anchor, n))
                std::printf("; x %s: median %.2f mean %.2f p99 %.2f", anchor + 3,
                            f.at("step_ms_median") / floor->at("step_ms_median"),
                            f.at("step_ms_mean") / floor->at("step_ms_mean"), f.at("step_ms_p99") / floor->at("step_ms_p99"));
        // Overlap is printed as plain values side by side, not as a ratio, and only if the subject
        // recorded it.
        if (box2d && f.count("overlap_mean"))
            std::printf("; overlap mean %.4f p99 %.4f (Box2D crowd %.4f, %.4f)", f.at("overlap_mean"), f.at("overlap_p99"),
                        box2d->at("overlap_mean"), box2d->at("overlap_p99"));
        std::printf("\n");
    }
}

// The fight with a flock and breakables beside the plain fight of the same run, and
// beside the plain crowd among the same breakables.
void compare_flock() {
    const auto& figs = bench::figures();
    auto plain = figs.find("BM_WeaponsFight/plain"), flock = figs.find("BM_WeaponsFight/flock");
    // Both entries are looked up by exact name; a run filtered to leave either out prints nothing
    // here.
    if (plain == figs.end() || flock == figs.end()) return;
    const auto& f = flock->second;
    auto ratios = [&f](const char* name, const std::map<std::string, double>& a) {
        std::printf("; x %s: median %.2f mean %.2f p99 %.2f", name, f.at("step_ms_median") / a.at("step_ms_median"),
                    f.at("step_ms_mean") / a.at("step_ms_mean"), f.at("step_ms_p99") / a.at("step_ms_p99"));
    };
    std::printf("BM_WeaponsFight flock: step median %.3f mean %.3f p99 %.3f ms", f.at("step_ms_median"),
                f.at("step_ms_mean"), f.at("step_ms_p99"));
    ratios("plain", plain->second);
    // The breakables fight is optional: without it the line goes straight on to the mate sets.
    if (auto props = figs.find("BM_WeaponsFight/breakables"); props != figs.end()) ratios("breakables", props->second);
    std::printf("; mate sets mean %.1f largest %.0f\n", f.at("flock_mates_mean"), f.at("flock_mates_max"));
}

// The title's first frame beside a bare window showing one image, from the same run.
void compare_title() {
    const auto& figs = bench::figures();
    auto title = figs.find("BM_TitleFirstFrame/0");
    // The bare median stands for all the bare window's figures: if it is there, the mean and p99
    // must be too.
    if (title == figs.end() || !title->second.count("bare_first_frame_ms_median")) return;
    const auto& f = title->second;
    std::printf("BM_TitleFirstFrame: median %.1f mean %.1f p99 %.1f ms; bare window: median %.1f mean %.1f p99 %.1f ms; "
                "x bare window: median %.2f mean %.2f p99 %.2f\n",
                f.at("first_frame_ms_median"), f.at("first_frame_ms_mean"), f.at("first_frame_ms_p99"),
                f.at("bare_first_frame_ms_median"), f.at("bare_first_frame_ms_mean"), f.at("bare_first_frame_ms_p99"),
                f.at("first_frame_ms_median") / f.at("bare_first_frame_ms_median"),
                f.at("first_frame_ms_mean") / f.at("bare_first_frame_ms_mean"),
                f.at("first_frame_ms_p99") / f.at("bare_first_frame_ms_p99"));
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the library parses the arguments, since ReportUnrecognizedArguments would
    // reject this flag and end the program with 1.
    if (argc == 3 && std::string(argv[1]) == "--first-frame") return bench::first_frame_child(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string load_before = load_average();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // hardware_concurrency may return 0 where the count can't be determined.
    std::printf("\nMachine load (1, 5, 15 minutes): %s before the run, %s after; %u processors\n", load_before.c_str(),
                load_average().c_str(), std::thread::hardware_concurrency());
    std::printf("Against the anchors (same crowd, same run):\n");
    compare("BM_LevelUpdateCrowd.played", "BM_Box2DBareCrowd");
    compare("BM_LevelUpdateCrowd.still", "BM_Box2DBareCrowd");
    compare("BM_PhysicsWorldCrowd", "BM_Box2DBareCrowd");
    compare("BM_CrowdPlainFloor", "BM_Box2DBareCrowd");
    compare_flock();
    compare_title();
    return 0;
}
