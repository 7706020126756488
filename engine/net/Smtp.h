#pragma once
// Sends one mail by SMTP submission over libcurl: the connection is upgraded to TLS
// (STARTTLS, certificates checked) before the login, so the password never goes out in
// the clear; a server without STARTTLS fails the send. Connect and total time-outs.
#include <string>

namespace eng {

struct SmtpSettings {
    std::string host;
    int port = 587;
    std::string user;
    std::string password;
    std::string from;
    // Extra certificate authorities to trust (a PEM file); empty: the system's.
    std::string ca_file;
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
};

// `message` is the whole mail, headers and body, with CRLF line ends. Throws
// std::runtime_error naming what failed; never includes the password.
void smtp_send(const SmtpSettings& settings, const std::string& to, const std::string& message);

}  // namespace eng
