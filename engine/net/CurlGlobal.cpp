/*
 * Runs libcurl's global initialisation once per process, even when threads race here.
 */
#include "engine/net/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

namespace eng {

void curl_global_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace eng
