/*
 * Splits, blends, prints and stores a colour offset; binary_read takes back the 16 bytes that
 * binary_write appends.
 */
#include "presentation/Tone.h"

#include <bit>
#include <cstring>

#include "foundations/NumberFormat.h"

namespace vexlo {

// Red +51 and green -102 give plus red 0.2 and minus green 0.4, all else 0; no channel is non-zero
// in both.
void Tone::toColors(eng::Color& plus, eng::Color& minus) const {
    auto pos = [](float v) { return v > 0.0f ? v / 255.0f : 0.0f; };
    auto neg = [](float v) { return v < 0.0f ? -v / 255.0f : 0.0f; };
    plus = {pos(red), pos(green), pos(blue), 0.0f};
    minus = {neg(red), neg(green), neg(blue), 0.0f};
}

void Tone::LerpInPlace(const Tone& start, const Tone& end, float f) {
    red = start.red + (end.red - start.red) * f;
    green = start.green + (end.green - start.green) * f;
    blue = start.blue + (end.blue - start.blue) * f;
    gray = start.gray + (end.gray - start.gray) * f;
}

std::string Tone::ToString() const {
    return NumberFormat::Composite("R:{0:+#;-#;0} G:{1:+#;-#;0} B:{2:+#;-#;0} W:{3:+#;-#;0}",
                                   {red, green, blue, gray});
}

namespace {
void put(std::vector<uint8_t>& out, float v) {
    // Shifting the bits out makes the byte order the same on every host: 1.0f (0x3F800000) becomes
    // 00 00 80 3F.
    uint32_t u = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
float get(const std::vector<uint8_t>& in, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return std::bit_cast<float>(u);
}
}  // namespace

void Tone::binary_write(std::vector<uint8_t>& out) const {
    put(out, red);
    put(out, green);
    put(out, blue);
    put(out, gray);
}

bool Tone::binary_read(const std::vector<uint8_t>& in, size_t& offset) {
    // The offset is tested first because the unsigned subtraction would wrap around if it lay past
    // the end.
    if (offset > in.size() || in.size() - offset < 16) return false;
    set(get(in, offset), get(in, offset + 4), get(in, offset + 8), get(in, offset + 12));
    offset += 16;
    return true;
}

}  // namespace vexlo
