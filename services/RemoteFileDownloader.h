#pragma once
// Downloads a text by HTTP(S) off the main thread. The future holds the body on a
// success status, else empty text (any other status, a failed or cut-off transfer,
// a time-out, an address that is not http or https).
#include <future>
#include <string>

#include "engine/core/Registry.h"
#include "engine/net/Http.h"

namespace vexlo {

class RemoteFileDownloader : public eng::ComponentOf<RemoteFileDownloader> {
public:
    static constexpr const char* TypeName = "RemoteFileDownloader";
    static void describe(eng::Fields<RemoteFileDownloader>&) {}

    eng::HttpOptions _httpClient;

    std::future<std::string> DownloadFileAsString(const std::string& fileUrl) const;
};

}  // namespace vexlo
