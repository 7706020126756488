/*
 * Turns a player's text into one mail and hands it to SMTP. feedback_send drives the path: it
 * scrambles the contact, checks length and waiting time, builds the subject and body, and lets
 * email_send wrap them in headers. The time of the last sent mail lives in SaveSystem under
 * LastSentKey and is written only after the send has returned. The mail settings sit in one shared
 * optional that the first use fills. Text is handled as code points for counting and cutting, and
 * as UTF-8 bytes elsewhere.
 */
#include "services/ErrorManager.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {

using Clock = std::chrono::system_clock;

// An empty optional means nothing is loaded yet. ResetSettings returns to that state, so the next
// Settings call reads the file again.
std::optional<ErrorManager::MailSettings>& current() {
    static std::optional<ErrorManager::MailSettings> s;
    return s;
}

// UTF-8 to code points; a byte that does not start a valid sequence reads as U+FFFD.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xC3 gives 2, while a stray
        // continuation byte such as 0x80 gives 0 and is rejected below.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // The whole sequence must fit in the text before the loop reads its continuation bytes;
        // otherwise a cut-off last character would read past the end.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) ok = false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Surrogates and values above U+10FFFF are refused too. Only one byte is skipped, so a
        // good character right after a bad byte is still read.
        if (!ok || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The reverse of decode: U+00E9 becomes the bytes C3 A9, its top five bits in the first and its
// low six in the second.
std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    return out;
}

// Code points above U+FFFF count as two, so twelve emoji of one such code point each reach the 24
// that feedback_send asks for.
size_t utf16_units(const std::u32string& s) {
    size_t n = 0;
    for (char32_t cp : s) n += cp >= 0x10000 ? 2 : 1;
    return n;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // cannot loop forever.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended over the
        // other bits of the group.
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    // One byte left over gives two characters and "==", two give three and "=". For example, "M"
    // becomes "TQ==".
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string utc_format(Clock::time_point t, const char* fmt) {
    const std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[64];
    // strftime returns the length it wrote, or 0 when the result does not fit, which gives an
    // empty string here.
    return std::string(buf, std::strftime(buf, sizeof buf, fmt, &tm));
}

// Lines joined with CRLF, whatever their ends were.
std::string crlf(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += "\r\n";
            // Skips the LF of a CRLF pair, which would otherwise become a second line end.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') out += "\r\n";
        else out += s[i];
    }
    return out;
}

}  // namespace

// A missing or unusable entry keeps its default from MailSettings, so one bad value does not
// discard the rest.
ErrorManager::MailSettings ErrorManager::LoadSettings(const std::string& path) {
    MailSettings m;
    std::ifstream in(path);
    if (!in) {
        eng::log_info("Feedback mail settings not found at " + path + "; feedback cannot be sent");
        return m;
    }
    // With exceptions turned off, malformed JSON yields a discarded value, which the object test
    // below catches.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        eng::log_warning(path + ": not a JSON object; feedback cannot be sent");
        return m;
    }
    auto text = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string()) out = *it;
        else eng::log_warning(path + ": " + key + ": expected a text");
    };
    text("host", m.smtp.host);
    text("user", m.smtp.user);
    text("password", m.smtp.password);
    text("from", m.smtp.from);
    text("to", m.destinationAddressPublicTriage);
    text("ca_file", m.smtp.ca_file);
    if (auto it = j.find("port"); it != j.end()) {
        if (it->is_number_integer() && *it > 0 && *it < 65536) m.smtp.port = *it;
        else eng::log_warning(path + ": port: expected a whole number from 1 to 65535; 587 is used");
    }
    // The file gives seconds and the fields hold milliseconds: 2.5 is stored as 2500.
    for (auto [key, out] : {std::pair{"connect_timeout_seconds", &m.smtp.connect_timeout_ms},
                            std::pair{"total_timeout_seconds", &m.smtp.total_timeout_ms}}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (it->is_number() && it->get<double>() > 0.0 && it->get<double>() < 3600.0)
            *out = static_cast<long>(it->get<double>() * 1000.0);
        else eng::log_warning(path + ": " + key + ": expected seconds between 0 and 3600");
    }
    if (auto it = j.find("provider_patterns"); it != j.end()) {
        // The two patterns are taken together or not at all; an empty one is refused because
        // replace_all would ignore it.
        if (it->is_array() && it->size() == 2 && (*it)[0].is_string() && (*it)[1].is_string() &&
            !(*it)[0].get<std::string>().empty() && !(*it)[1].get<std::string>().empty())
            m.provider_patterns = {(*it)[0].get<std::string>(), (*it)[1].get<std::string>()};
        else eng::log_warning(path + ": provider_patterns: expected two texts");
    }
    return m;
}

std::string ErrorManager::DefaultSettingsPath() {
    // A variable that is set but empty counts as unset, here and in the two steps below. The last
    // resort is relative to the working folder.
    if (const char* p = std::getenv("VEXLO_MAIL_SETTINGS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/vexlo/mail.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/vexlo/mail.json";
    return "mail.json";
}

const ErrorManager::MailSettings& ErrorManager::Settings() {
    auto& s = current();
    // A failed load also fills the optional, so a file added later is not noticed until
    // ResetSettings is called.
    if (!s) s = LoadSettings(DefaultSettingsPath());
    return *s;
}
void ErrorManager::SetSettings(const MailSettings& s) { current() = s; }
void ErrorManager::ResetSettings() { current().reset(); }

std::string ErrorManager::FormatStamp(Clock::time_point t) {
    const std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    const long off = tm.tm_gmtoff / 60;
    char zone[40];
    // The sign is printed apart from the absolute values, so an offset under an hour keeps it: -30
    // minutes gives "-00:30" and -210 gives "-03:30".
    std::snprintf(zone, sizeof zone, " %c%02ld:%02ld", off < 0 ? '-' : '+', std::labs(off) / 60, std::labs(off) % 60);
    return std::string(buf) + zone;
}

std::optional<Clock::time_point> ErrorManager::ParseStamp(const std::string& text) {
    int mo, d, y, h, mi, s, oh, om, used = 0;
    char sign;
    // %n stores the characters consumed and is not counted among the nine results; comparing it
    // with the size refuses trailing text.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %c%d:%d%n", &mo, &d, &y, &h, &mi, &s, &sign, &oh, &om, &used) != 9 ||
        static_cast<size_t>(used) != text.size())
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1 || y > 9999 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 ||
        s < 0 || (sign != '+' && sign != '-') || oh < 0 || oh > 14 || om < 0 || om > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC whatever the machine's zone, and the stamp's own offset is
    // then subtracted: 14:00 +02:00 becomes 12:00 UTC. A change of zone between two mails
    // therefore does not distort the wait.
    const std::time_t as_utc = timegm(&tm);
    const long offset = (sign == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
    return Clock::from_time_t(as_utc - offset);
}

// The order matters: the default provider names contain "mail", so replacing that first would
// leave "gPOST". With the defaults, "@gmail.com" becomes "ATFIRSTPROVIDERDOTcom".
std::string ErrorManager::email_scramble(const std::string& contact) {
    const auto& p = Settings().provider_patterns;
    std::string s = replace_all(contact, p[0], "FIRSTPROVIDER");
    s = replace_all(s, p[1], "SECONDPROVIDER");
    s = replace_all(s, "mail", "POST");
    s = replace_all(s, "@", "AT");
    return replace_all(s, ".", "DOT");
}

std::string ErrorManager::Subject(const std::string& text) {
    // CRLF is reduced first so that a pair gives one space, not two.
    std::string flat = replace_all(replace_all(text, "\r\n", "\n"), "\n", " ");
    std::u32string cps = decode(flat);
    // Remaining control characters, such as a lone CR, must go as well, since a line break would
    // end the Subject header early.
    for (char32_t& c : cps)
        if (c < 0x20 || c == 0x7f) c = U' ';
    std::u32string cut;
    size_t units = 0;
    for (char32_t c : cps) {
        const size_t u = c >= 0x10000 ? 2 : 1;
        // Stops before a character that would be split: with 47 units used, one needing two is
        // dropped and the cut stays at 47. The prefix added below is not part of the 48.
        if (units + u > 48) break;
        units += u;
        cut.push_back(c);
    }
    return "VEXLO GROVAK V: " + eng::Application::version() + " " + encode(cut);
}

std::string ErrorManager::Body(const std::string& text, const std::string& contact) {
    const Clock::time_point now = Now();
    std::string body = ">>" + utc_format(now, "%m/%d/%Y") + " " + utc_format(Now(), "%H:%M") +
                       "<< V: " + eng::Application::version() + "\n";
    body += "Device:" + eng::Device::type() + "." + eng::Device::model() + "." + eng::Device::name() + "\n";
    body += text + "\n";
    // A contact of blanks only adds no line.
    if (contact.find_first_not_of(" \t\r\n") != std::string::npos) body += "| " + contact;
    return body;
}

std::string ErrorManager::Message(const std::string& from, const std::string& to, const std::string& subject,
                                  const std::string& body) {
    bool ascii = true;
    for (unsigned char c : subject) ascii = ascii && c < 0x80;
    // Mail headers are plain ASCII, so any other subject is sent as a base64 encoded word that
    // names its charset.
    const std::string subject_header = ascii ? subject : "=?UTF-8?B?" + base64(subject) + "?=";
    std::string m = "From: <" + from + ">\r\nTo: <" + to + ">\r\nSubject: " + subject_header + "\r\n";
    m += "Date: " + utc_format(Now(), "%a, %d %b %Y %H:%M:%S +0000") + "\r\n";
    m += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    return m + crlf(body) + "\r\n";
}

void ErrorManager::email_send(const std::string& destination_email, const std::string& subject, const std::string& body) {
    const MailSettings& s = Settings();
    // Checked before any connection is tried, so missing settings give a clear message to the
    // player.
    if (s.smtp.host.empty() || s.smtp.from.empty() || s.smtp.user.empty() || s.smtp.password.empty() ||
        destination_email.empty())
        throw std::runtime_error("Feedback is not configured");
    eng::smtp_send(s.smtp, destination_email, Message(s.smtp.from, destination_email, subject, body));
}

void ErrorManager::feedback_send(const std::string& text, const std::string& given_contact, bool debug_mode) {
    const std::string contact = given_contact.empty() ? given_contact : email_scramble(given_contact);
    if (utf16_units(decode(text)) < 24) throw std::runtime_error("Body too short (min 24 characters)");
    const int minutes = debug_mode ? 5 : 120;
    const Clock::time_point now = Now();
    if (SaveSystem::HasKey(LastSentKey)) {
        const auto last = ParseStamp(SaveSystem::GetString(LastSentKey));
        // A stamp that does not parse or lies in the future, as after the clock was set back, does
        // not block sending. In debug mode 4:59 after the last mail is refused and exactly 5:00 is
        // allowed.
        if (last && *last <= now && now - *last < std::chrono::minutes(minutes))
            throw std::runtime_error("Cannot send more than one feedback every " + std::to_string(minutes) + " minutes");
    }
    email_send(Settings().destinationAddressPublicTriage, Subject(text), Body(text, contact));
    // Reached only when email_send did not throw, so a failed attempt starts no waiting time and
    // can be repeated at once.
    SaveSystem::SetString(LastSentKey, FormatStamp(Now()));
}

}  // namespace vexlo
