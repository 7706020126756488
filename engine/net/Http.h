#pragma once
// Plain HTTP(S) GET over libcurl, with connect and total time-outs. Only http and
// https addresses are fetched, redirects included (to http and https only).
#include <string>

namespace eng {

struct HttpOptions {
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
};

struct HttpResult {
    bool ok = false;   // a success status and the whole body received
    long status = 0;   // the final HTTP status; 0 when no answer came
    std::string body;  // the body received (empty unless ok)
    std::string error; // why it failed; empty when ok
};

HttpResult http_get(const std::string& url, const HttpOptions& options = {});

}  // namespace eng
