/*
 * Hands one finished mail to an SMTP server in a blocking libcurl transfer. Settings are checked
 * first, then libcurl pulls the message through a read callback that advances a cursor over the
 * caller's string. The strings, recipient list and cursor are locals that outlive the transfer,
 * and each failure leaves as an exception.
 */
#include "engine/net/Smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/net/CurlGlobal.h"

namespace eng {

namespace {
// A read cursor over text it does not own; `at` counts the bytes already handed over.
struct Upload {
    const std::string* text;
    size_t at = 0;
};

size_t read_part(char* buffer, size_t size, size_t n, void* user) {
    auto* u = static_cast<Upload*>(user);
    // Once everything is sent this is 0, and returning 0 tells libcurl the upload is complete. A
    // 10-byte text with a 4-byte buffer goes out as 4, 4, 2, then 0.
    const size_t left = u->text->size() - u->at;
    const size_t take = std::min(left, size * n);
    std::memcpy(buffer, u->text->data() + u->at, take);
    u->at += take;
    return take;
}
}  // namespace

void smtp_send(const SmtpSettings& s, const std::string& to, const std::string& message) {
    if (s.host.empty() || s.from.empty() || to.empty()) throw std::runtime_error("Feedback is not configured");
    curl_global_once();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw std::runtime_error("The mail client could not start");
    CURL* c = curl.get();
    const std::string url = "smtp://" + s.host + ":" + std::to_string(s.port);
    const std::string from = "<" + s.from + ">";
    // libcurl keeps only the pointer to this list, so it must stay alive until the transfer ends.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> rcpt(curl_slist_append(nullptr, ("<" + to + ">").c_str()),
                                                           curl_slist_free_all);
    Upload upload{&message};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host being contacted.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.ca_file.c_str());
    // With no user name no credentials are set, for servers that take mail without a login.
    if (!s.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, s.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s.password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, read_part);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, s.connect_timeout_ms);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, s.total_timeout_ms);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        std::string why = curl_easy_strerror(rc);
        // The reply code is added only when the server answered; a failed connection leaves it at
        // 0.
        if (reply > 0) why += " (server reply " + std::to_string(reply) + ")";
        throw std::runtime_error("Sending the mail failed: " + why);
    }
}

}  // namespace eng
