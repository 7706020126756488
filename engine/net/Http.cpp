/*
 * Fetches one address into memory with a blocking libcurl transfer. The address is checked before
 * libcurl is touched, then the reply gathers in a local buffer that moves into the result only
 * after both the transfer and the HTTP status have passed. Failures come back as text in the
 * result, not as exceptions.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "engine/net/CurlGlobal.h"

namespace eng {

namespace {
// libcurl may call this many times per reply, with data that has no terminating zero. Returning
// any count but the full one would abort the transfer.
size_t append(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

bool web_address(const std::string& url) {
    auto starts = [&](const char* p) {
        const std::string s(p);
        if (url.size() < s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}
}  // namespace

HttpResult http_get(const std::string& url, const HttpOptions& options) {
    HttpResult r;
    if (!web_address(url)) {
        r.error = "not an http or https address";
        return r;
    }
    curl_global_once();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        r.error = "libcurl could not start";
        return r;
    }
    CURL* c = curl.get();
    std::string body;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for time-outs, which are unsafe with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(c);
    // Read before the result check, so a transfer that breaks off midway still reports its status.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (rc != CURLE_OK) {
        r.error = curl_easy_strerror(rc);
        return r;
    }
    if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
        return r;
    }
    r.ok = true;
    r.body = std::move(body);
    return r;
}

}  // namespace eng
