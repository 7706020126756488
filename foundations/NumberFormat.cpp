/*
 * Turns floats, doubles and integers into text by way of one decimal digit string, so rounding and
 * layout work on characters, not on binary values. Entry points build a Num with from_float,
 * from_floating or from_int; general, standard or custom then rounds it with round_at and lays out
 * its integer and fraction digits. A custom section is scanned twice: analyse collects counts and
 * shifts, and emit writes text from them. Composite cuts out the placeholders and passes their
 * arguments to FormatArgument, which returns to Format for numbers and goes to TimeFormat for
 * dates and spans.
 */
#include "foundations/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vexlo {

namespace {

// A decimal number: 0.d1d2d3... x 10^scale, digits without trailing zeros
// (empty for zero).
struct Num {
    bool negative = false;
    std::string digits;
    // Places the decimal point relative to the first digit: 123.45 is digits 12345 with scale 3,
    // and 0.005 is digit 5 with scale -2.
    int scale = 0;
    // Set only by from_int, so the D format can reject a floating value even when it is whole.
    bool integer = false;
    bool nan = false;
    bool inf = false;
    bool zero() const { return digits.empty(); }
};

void strip_trailing_zeros(Num& n) {
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    // Zero has a single form, no digits and scale 0. With a scale of 2 left behind, integer_digits
    // would pad it to "00".
    if (n.digits.empty()) n.scale = 0;
}

// `significant` digits of a finite non-negative double, correctly rounded.
// Digits and scale of a number written as "d.ddde+x".
void read_scientific(Num& n, std::string_view s) {
    const size_t e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') n.digits.push_back(s[i]);
    int exp = 0;
    // from_chars accepts a minus sign but not a plus, so the plus has to be stepped over.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    // The text has one digit before the point and Num has none, hence the extra one: 1.2345e+02
    // becomes digits 12345 with scale 3.
    n.scale = exp + 1;
    strip_trailing_zeros(n);
}

Num from_floating(double v, int significant) {
    Num n;
    if (std::isnan(v)) {
        n.nan = true;
        return n;
    }
    n.negative = std::signbit(v);
    v = std::fabs(v);
    if (std::isinf(v)) {
        n.inf = true;
        return n;
    }
    // Minus zero leaves here with negative set and no digits, so the layout code must look at
    // zero() before it writes a sign.
    if (v == 0.0) return n;
    char buf[64];
    // The precision counts digits after the point, one less than the significant ones. This first
    // rounding hides binary noise: the double for 2.675 lies slightly below it, but its 15 digits
    // are 2.67500000000000, so F2 later gives 2.68.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    read_scientific(n, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
    return n;
}

Num from_float(float v) {
    if (std::isnan(v) || std::isinf(v)) return from_floating(v, 7);
    // Written from the float itself so that its 7 digits are those of the float.
    Num n;
    n.negative = std::signbit(v);
    const float a = std::fabs(v);
    if (a == 0.0f) return n;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 6);
    read_scientific(n, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
    return n;
}

Num from_int(int64_t v) {
    Num n;
    n.integer = true;
    n.negative = v < 0;
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude 2^63 does
    // not fit the signed type.
    uint64_t u = v < 0 ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
    if (u == 0) return n;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, u);
    n.digits.assign(buf, res.ptr);
    // The scale is taken before the zeros are stripped, so it keeps the magnitude: 1200 becomes
    // digits 12 with scale 4.
    n.scale = static_cast<int>(n.digits.size());
    strip_trailing_zeros(n);
    return n;
}

// Keeps the first `keep` digits, rounding half away from zero on the digit text.
void round_at(Num& n, int keep) {
    if (n.zero()) return;
    if (keep >= static_cast<int>(n.digits.size())) return;
    // The value is then below a tenth of the last kept place and cannot round up: 0.04 with no
    // decimals has scale -1, so keep is -1 and the result is zero.
    if (keep < 0) {
        n.digits.clear();
        n.scale = 0;
        return;
    }
    // The first dropped digit decides and must be read before the resize removes it. With keep at
    // 0 it is the leading digit, so 0.7 can still round up to 1.
    const bool up = n.digits[static_cast<size_t>(keep)] >= '5';
    n.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9') {
            n.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++n.digits[static_cast<size_t>(i)];
        } else {
            // The carry ran past the first digit, or no digit was kept, so the number gains a
            // place. 9.996 kept to 3 digits goes from 999 to 1000 with scale 2, which is 10.
            n.digits.insert(n.digits.begin(), '1');
            ++n.scale;
        }
    }
    strip_trailing_zeros(n);
}

// Digits before the decimal point, padded with the zeros that stripping removed: digits 12 with
// scale 4 give "1200". A value below 1 gives an empty string, and callers add their own "0" where
// they need one.
std::string integer_digits(const Num& n) {
    std::string s;
    if (n.scale <= 0) return s;
    const size_t len = n.digits.size();
    const size_t sc = static_cast<size_t>(n.scale);
    s = n.digits.substr(0, std::min(len, sc));
    if (sc > len) s.append(sc - len, '0');
    return s;
}

std::string fraction_digits(const Num& n) {
    if (n.zero()) return {};
    if (n.scale >= 0) return static_cast<size_t>(n.scale) < n.digits.size() ? n.digits.substr(static_cast<size_t>(n.scale)) : "";
    // A negative scale counts the zeros between the point and the first digit: digit 5 with scale
    // -2 gives "005".
    return std::string(static_cast<size_t>(-n.scale), '0') + n.digits;
}

std::string group(const std::string& s) {
    std::string out;
    const size_t len = s.size();
    for (size_t i = 0; i < len; ++i) {
        out.push_back(s[i]);
        // Counting the digits still to come puts commas at multiples of three from the right, as
        // in 1,234,567, and never after the last digit.
        const size_t left = len - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string special(const Num& n) {
    if (n.nan) return "NaN";
    return n.negative ? "-Infinity" : "Infinity";
}

// Fixed-point text with `decimals` places; optional grouping.
std::string fixed(Num n, int decimals, bool grouping) {
    // The scale is the number of digits before the point, so adding the decimals gives how many
    // digits to keep: 123.456 with 2 decimals keeps 5.
    round_at(n, n.scale + decimals);
    std::string ip = integer_digits(n);
    if (ip.empty()) ip.push_back('0');
    std::string out;
    // Tested after rounding, so -0.004 with two decimals becomes "0.00" without a sign.
    if (n.negative && !n.zero()) out.push_back('-');
    out += grouping ? group(ip) : ip;
    if (decimals > 0) {
        std::string fp = fraction_digits(n);
        fp.resize(static_cast<size_t>(decimals), '0');
        out += '.';
        out += fp;
    }
    return out;
}

// Shortest layout, with an exponent for very large or small values. A precision of 0 means the
// default, and a default of 0, as integers use, turns off both rounding and the exponent form.
std::string general(Num n, int precision, int default_precision) {
    if (n.nan || n.inf) return special(n);
    const int p = precision > 0 ? precision : default_precision;
    if (p > 0) round_at(n, p);
    if (n.zero()) return "0";
    std::string out = n.negative ? "-" : "";
    const int exponent = n.scale - 1;
    // The exponent is taken after rounding, since a carry can raise it: 999.9 under G3 rounds to
    // 1000, whose exponent 3 reaches the precision, giving "1E+03". At the lower end 0.0001 stays
    // plain and 0.00001 becomes "1E-05".
    const bool scientific = p > 0 && (exponent >= p || exponent < -4);
    if (scientific) {
        out += n.digits[0];
        if (n.digits.size() > 1) {
            out += '.';
            out += n.digits.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int a = exponent < 0 ? -exponent : exponent;
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    std::string ip = integer_digits(n);
    out += ip.empty() ? "0" : ip;
    const std::string fp = fraction_digits(n);
    if (!fp.empty()) {
        out += '.';
        out += fp;
    }
    return out;
}

int parse_precision(std::string_view f, int fallback) {
    if (f.size() <= 1) return fallback;
    int v = 0;
    auto r = std::from_chars(f.data() + 1, f.data() + f.size(), v);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || v < 0 || v > 99)
        throw std::invalid_argument("Format specifier was invalid: " + std::string(f));
    return v;
}

// A letter followed by at most two digits counts as standard, so "F2" is standard while "000" and
// "F100" go to custom. An unknown lone letter is also accepted here and makes standard throw.
bool is_standard(std::string_view f) {
    if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) return false;
    for (size_t i = 1; i < f.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return false;
    return f.size() <= 3;
}

std::string standard(Num n, std::string_view f, int default_precision) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
    // R ignores any digits after it and uses the default precision of the value's type.
    if (c == 'G' || c == 'R') return general(n, c == 'R' ? 0 : parse_precision(f, 0), default_precision);
    if (n.nan || n.inf) return special(n);
    switch (c) {
    case 'D': {
        if (!n.integer) throw std::invalid_argument("Format specifier was invalid: D applies to integers only");
        std::string ip = integer_digits(n);
        if (ip.empty()) ip = "0";
        const int width = parse_precision(f, 0);
        // The width counts digits only and the sign goes in front afterwards, so -5 under D3 is
        // "-005".
        if (static_cast<int>(ip.size()) < width) ip.insert(0, static_cast<size_t>(width) - ip.size(), '0');
        return (n.negative ? "-" : "") + ip;
    }
    case 'F':
        return fixed(n, parse_precision(f, 2), false);
    case 'N':
        return fixed(n, parse_precision(f, 2), true);
    case 'P': {
        // Moving the point two places multiplies by 100 without arithmetic: 0.256 goes from scale
        // 0 to 2 and prints as "25.60 %". Zero must keep scale 0.
        if (!n.zero()) n.scale += 2;
        return fixed(n, parse_precision(f, 2), false) + " %";
    }
    default:
        throw std::invalid_argument("Format specifier was invalid: " + std::string(f));
    }
}

// ---- Custom numeric formats -------------------------------------------------

constexpr std::string_view kPermille = "\xE2\x80\xB0";

// Splits at semicolons outside quotes and escapes. The result has at least one section, possibly
// empty, so custom can read the first unchecked. The views point into the format text, which must
// outlive them.
std::vector<std::string_view> split_sections(std::string_view f) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            const size_t end = f.find(c, i + 1);
            // An unclosed quote makes the rest of the format literal; analyse and emit apply the
            // same rule, so all three agree on what is a placeholder.
            i = end == std::string_view::npos ? f.size() : end;
        } else if (c == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(f.substr(start < f.size() ? start : f.size()));
    return out;
}

struct SectionInfo {
    int int_count = 0;
    int first_zero = -1;  // among integer placeholders
    int dec_count = 0;
    // Position of the last 0 after the point: "0.0#" needs one decimal, "0.#0" needs two.
    int min_decimals = 0;
    bool point = false;
    bool grouping = false;
    // A power of ten added to the number's scale before rounding.
    int scale_shift = 0;  // percent, permille, scaling commas
};

SectionInfo analyse(std::string_view s) {
    SectionInfo info;
    int pending_commas = 0;
    bool ended_int = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            const size_t end = s.find(c, i + 1);
            i = end == std::string_view::npos ? s.size() : end;
        } else if (c == '0' || c == '#') {
            if (!info.point) {
                // A comma's meaning depends on what follows: between integer placeholders it asks
                // for grouping, directly before the point or the section's end it divides by 1000.
                // So commas stay pending until the next placeholder, point or end.
                if (pending_commas > 0 && info.int_count > 0) info.grouping = true;
                pending_commas = 0;
                if (c == '0' && info.first_zero < 0) info.first_zero = info.int_count;
                ++info.int_count;
            } else {
                ++info.dec_count;
                if (c == '0') info.min_decimals = info.dec_count;
            }
        } else if (c == '.') {
            if (!info.point) {
                info.point = true;
                info.scale_shift -= 3 * pending_commas;
                pending_commas = 0;
                ended_int = true;
            }
        } else if (c == ',') {
            if (!info.point && info.int_count > 0) ++pending_commas;
        } else if (c == '%') {
            info.scale_shift += 2;
        } else if (s.substr(i, kPermille.size()) == kPermille) {
            info.scale_shift += 3;
            i += kPermille.size() - 1;
        }
    }
    // With no point the trailing commas are settled here: "0,," shifts by -6 and shows 1234567 as
    // "1".
    if (!ended_int) info.scale_shift -= 3 * pending_commas;
    return info;
}

// Writes a number that custom has already scaled and rounded for this section. The minus sign
// comes before everything, literals included, so -5 under "$0" is "-$5".
std::string emit(const Num& n, std::string_view s, const SectionInfo& info, bool sign) {
    std::string S = integer_digits(n);
    // Everything from the leftmost 0 to the point is mandatory: "#00" asks for at least two
    // digits, so 7 becomes "07".
    const int min_int = info.first_zero >= 0 ? info.int_count - info.first_zero : 0;
    if (static_cast<int>(S.size()) < min_int) S.insert(0, static_cast<size_t>(min_int) - S.size(), '0');
    const std::string F = fraction_digits(n);
    const int L = static_cast<int>(S.size());
    const int P = info.int_count;

    std::string out = sign ? "-" : "";
    int int_seen = 0, dec_seen = 0;
    bool in_fraction = false;
    bool int_emitted = false;  // all integer digits already written (grouping or no placeholder)
    auto write_all_int = [&] {
        if (!int_emitted) out += info.grouping ? group(S) : S;
        int_emitted = true;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            if (i + 1 < s.size()) out += s[++i];
        } else if (c == '\'' || c == '"') {
            const size_t end = s.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? s.size() : end;
            out.append(s.substr(i + 1, stop - i - 1));
            i = stop;
        } else if ((c == '0' || c == '#') && !in_fraction) {
            if (info.grouping) {
                // Grouped digits are all written at the first integer placeholder, and the later
                // ones add nothing.
                write_all_int();
            } else {
                // Digits align with placeholders from the right, and the first placeholder also
                // takes the surplus: 12345 under "00-00" becomes "123-45".
                if (int_seen == 0 && L > P) out += S.substr(0, static_cast<size_t>(L - P));
                const int r = P - 1 - int_seen;
                // Negative when the number has fewer digits than there are placeholders; a leading
                // # then writes nothing.
                const int idx = L - 1 - r;
                if (idx >= 0) out += S[static_cast<size_t>(idx)];
            }
            ++int_seen;
        } else if ((c == '0' || c == '#') && in_fraction) {
            if (P == 0) write_all_int();
            if (dec_seen < static_cast<int>(F.size()))
                out += F[static_cast<size_t>(dec_seen)];
            else if (dec_seen < info.min_decimals)
                out += '0';
            ++dec_seen;
        } else if (c == '.') {
            if (!in_fraction) {
                in_fraction = true;
                // Without integer placeholders the integer part must still appear, so 12.5 under
                // ".00" gives "12.50".
                if (P == 0) write_all_int();
                // The point is dropped when no decimals follow it, so 3 under "0.#" is "3".
                if (!F.empty() || info.min_decimals > 0) out += '.';
            }
        } else if (c == ',') {
            // grouping or scaling, already applied
        } else {
            out += c;
        }
    }
    return out;
}

std::string custom(Num n, std::string_view f) {
    if (n.nan || n.inf) return special(n);
    const auto sections = split_sections(f);
    const bool was_zero = n.zero();
    std::string_view sec = sections[0];
    bool sign = n.negative;
    bool zero_section = false;
    if (was_zero && sections.size() >= 3 && !sections[2].empty()) {
        sec = sections[2];
        sign = false;
        zero_section = true;
    } else if (n.negative && sections.size() >= 2 && !sections[1].empty()) {
        // The section supplies its own marking for negatives, so no minus is added: -5 under
        // "0;(0)" is "(5)". An empty section falls back to the first one, with the sign.
        sec = sections[1];
        sign = false;
    }
    SectionInfo info = analyse(sec);
    if (!n.zero()) n.scale += info.scale_shift;
    // Rounding follows the shift because decimals count in the displayed value: 0.1234 under
    // "0.0%" is first 12.34, then "12.3%".
    round_at(n, n.scale + info.dec_count);
    if (n.zero()) {
        sign = false;
        // A value that only became zero by rounding moves to the zero section too, and info must
        // be rebuilt to match the new text.
        if (!was_zero && !zero_section && sections.size() >= 3 && !sections[2].empty()) {
            sec = sections[2];
            info = analyse(sec);
        }
    }
    return emit(n, sec, info, sign);
}

std::string format_num(const Num& n, std::string_view f, int default_precision) {
    if (f.empty()) return general(n, 0, default_precision);
    if (is_standard(f)) return standard(n, f, default_precision);
    return custom(n, f);
}

}  // namespace

std::string NumberFormat::ToString(float v) { return general(from_float(v), 0, 7); }
std::string NumberFormat::ToString(double v) { return general(from_floating(v, 15), 0, 15); }
std::string NumberFormat::ToString(int64_t v) { return general(from_int(v), 0, 0); }

std::string NumberFormat::Format(float v, std::string_view format) { return format_num(from_float(v), format, 7); }
std::string NumberFormat::Format(double v, std::string_view format) {
    return format_num(from_floating(v, 15), format, 15);
}
std::string NumberFormat::Format(int64_t v, std::string_view format) { return format_num(from_int(v), format, 0); }

std::string NumberFormat::FormatArgument(const FormatArg& arg, std::string_view format) {
    struct Visitor {
        std::string_view f;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int64_t v) const { return Format(v, f); }
        std::string operator()(float v) const { return Format(v, f); }
        std::string operator()(double v) const { return Format(v, f); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(TimeSpanValue v) const { return TimeFormat::Format(v, f); }
        std::string operator()(const DateTimeValue& v) const {
            // Dates get a full pattern here when the placeholder has no format; spans pass the
            // empty format on to TimeFormat.
            return TimeFormat::Format(v, f.empty() ? std::string_view("MM/dd/yyyy HH:mm:ss") : f);
        }
    };
    return std::visit(Visitor{format}, arg.value);
}

std::string NumberFormat::Composite(std::string_view text, const std::vector<FormatArg>& args) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument("Input string was not in a correct format: lone '}' in \"" + std::string(text) + "\"");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos)
            throw std::invalid_argument("Input string was not in a correct format: unclosed '{' in \"" + std::string(text) + "\"");
        std::string_view item = text.substr(i + 1, close - i - 1);
        std::string_view fmt;
        // The format is cut off before the comma is looked for, so the comma in "{0:#,##0}" is not
        // mistaken for an alignment.
        if (const size_t colon = item.find(':'); colon != std::string_view::npos) {
            fmt = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int align = 0;
        if (const size_t comma = item.find(','); comma != std::string_view::npos) {
            std::string_view a = item.substr(comma + 1);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
            auto r = std::from_chars(a.data(), a.data() + a.size(), align);
            if (a.empty() || r.ec != std::errc() || r.ptr != a.data() + a.size())
                throw std::invalid_argument("Input string was not in a correct format: bad alignment in \"" + std::string(text) + "\"");
            item = item.substr(0, comma);
        }
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        int index = -1;
        auto r = std::from_chars(item.data(), item.data() + item.size(), index);
        if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size() || index < 0)
            throw std::invalid_argument("Input string was not in a correct format: bad index in \"" + std::string(text) + "\"");
        if (static_cast<size_t>(index) >= args.size())
            throw std::invalid_argument("Index (zero based) must be greater than or equal to zero and less than the size of the argument list: {" +
                                        std::to_string(index) + "} in \"" + std::string(text) + "\"");
        std::string text_item = FormatArgument(args[static_cast<size_t>(index)], fmt);
        // A positive alignment pads on the left, a negative one on the right; longer text is never
        // cut.
        const size_t width = static_cast<size_t>(align < 0 ? -align : align);
        if (text_item.size() < width) {
            if (align > 0)
                text_item.insert(0, width - text_item.size(), ' ');
            else
                text_item.append(width - text_item.size(), ' ');
        }
        out += text_item;
        // Resumes after the closing brace. Inserted text is not scanned again, so braces inside an
        // argument stay as they are.
        i = close;
    }
    return out;
}

}  // namespace vexlo
