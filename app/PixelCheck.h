#pragma once
// vexlo-sim's pixel checks of a PNG: single pixels, or how many pixels of a rectangle
// lie near a colour.
#include <string>
#include <vector>

namespace vexlo::sim {

// A whole decimal number, nothing after it.
bool parse_int(const char* s, long& out);

// Checks each "x,y,r,g,b[,tolerance]" or "x0,y0,x1,y1,r,g,b,tolerance,least" against the
// file, printing one line a check: 0 when all hold, 1 when one fails or the file does not
// load, 2 for a malformed check.
int check_pixels(const std::string& file, const std::vector<std::string>& checks);

}  // namespace vexlo::sim
