#pragma once
// The child side of the first-frame benchmark (bench_title.cpp): `vexlo-bench
// --first-frame title|bare` starts, shows its first frame and quits.
#include <string>

namespace bench {

// Does not return when the frame was shown (the process quits at once); 1 on failure.
int first_frame_child(const std::string& which);

}  // namespace bench
