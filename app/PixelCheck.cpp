/*
 * Loads one PNG and holds it against a list of textual checks, told apart by how many numbers they
 * hold: five or six for a single pixel, nine for a region. Checks run in the order given and a
 * mismatch is only counted, so the later ones still report; a malformed check ends the run at
 * once. The option parser shares the integer reader defined here.
 */
#include "app/PixelCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/render/Image.h"

namespace vexlo::sim {

bool parse_int(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    // Both tests are needed: without digits strtol leaves end at s, and for an empty string that
    // is also the terminator. The number is stored even on failure, as 12 for "12x".
    return end != s && *end == '\0';
}

// Each check "x,y,r,g,b[,tol]"; prints every mismatch. Returns the exit code.
int check_pixels(const std::string& file, const std::vector<std::string>& checks) {
    eng::Image img;
    std::string err;
    if (!img.load(file, err)) {
        std::fprintf(stderr, "vexlo-sim: %s\n", err.c_str());
        return 1;
    }
    int failures = 0;
    for (auto& check : checks) {
        std::vector<long> v;
        size_t start = 0;
        bool ok = true;
        // The bound includes check.size() so that a trailing comma yields one last empty part,
        // which fails to parse: "1,2,3,4,5," is malformed, not five numbers.
        while (start <= check.size()) {
            size_t comma = check.find(',', start);
            std::string part = check.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            long n;
            if (!parse_int(part.c_str(), n)) ok = false;
            v.push_back(n);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Corners may come in either order, both edges count, and the rectangle is cut to the
        // image: 50 pixels wide, x from 60 to 0 covers columns 0 to 49.
        if (ok && v.size() == 9) {
            // A region: at least `least` pixels within the tolerance of the colour.
            const long x0 = std::max(0L, std::min(v[0], v[2])), x1 = std::min<long>(img.width() - 1, std::max(v[0], v[2]));
            const long y0 = std::max(0L, std::min(v[1], v[3])), y1 = std::min<long>(img.height() - 1, std::max(v[1], v[3]));
            const long tol = v[7], least = v[8];
            long count = 0;
            for (long y = y0; y <= y1; ++y)
                for (long x = x0; x <= x1; ++x) {
                    uint8_t px[4];
                    img.pixel(static_cast<int>(x), static_cast<int>(y), px);
                    if (std::labs(px[0] - v[4]) <= tol && std::labs(px[1] - v[5]) <= tol && std::labs(px[2] - v[6]) <= tol)
                        ++count;
                }
            const bool match = count >= least;
            std::printf("%s region (%ld,%ld)-(%ld,%ld): %ld pixels near %ld,%ld,%ld +-%ld, at least %ld expected\n",
                        match ? "ok  " : "FAIL", v[0], v[1], v[2], v[3], count, v[4], v[5], v[6], tol, least);
            if (!match) ++failures;
            continue;
        }
        if (!ok || (v.size() != 5 && v.size() != 6)) {
            std::fprintf(stderr,
                         "vexlo-sim: bad pixel check '%s' (x,y,r,g,b[,tolerance] or x0,y0,x1,y1,r,g,b,tolerance,least)\n",
                         check.c_str());
            // This code replaces that of any mismatch counted so far.
            return 2;
        }
        long tol = v.size() == 6 ? v[5] : 0;
        uint8_t px[4];
        img.pixel(static_cast<int>(v[0]), static_cast<int>(v[1]), px);
        bool match = std::labs(px[0] - v[2]) <= tol && std::labs(px[1] - v[3]) <= tol && std::labs(px[2] - v[4]) <= tol;
        std::printf("%s pixel (%ld,%ld) = %d,%d,%d expected %ld,%ld,%ld +-%ld\n", match ? "ok  " : "FAIL", v[0], v[1],
                    px[0], px[1], px[2], v[2], v[3], v[4], tol);
        if (!match) ++failures;
    }
    return failures ? 1 : 0;
}

}  // namespace vexlo::sim
