#pragma once
// libcurl's process-wide set-up, done once before the first transfer.
namespace eng {
void curl_global_once();
}
