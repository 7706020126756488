#include "services/RemoteFileDownloader.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(RemoteFileDownloader);

std::future<std::string> RemoteFileDownloader::DownloadFileAsString(const std::string& fileUrl) const {
    const eng::HttpOptions options = _httpClient;
    return std::async(std::launch::async, [fileUrl, options] {
        // No logging here: the log is the main thread's.
        eng::HttpResult r = eng::http_get(fileUrl, options);
        return r.ok ? std::move(r.body) : std::string();
    });
}

}  // namespace vexlo
