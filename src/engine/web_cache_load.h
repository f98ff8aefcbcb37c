#pragma once
// A load through the versioned bundle cache, as the WWW that waits for it sees it. Main thread only.
#include <memory>
#include <string>

#include "engine/web.h"

namespace engine {

struct WWW::CacheLoad {
    bool done = false;
    bool disposed = false;
    std::string error;  // the download's, when it failed
    std::shared_ptr<AssetBundle> bundle;
    std::size_t bytes = 0;                // read from the cache or downloaded
    std::shared_ptr<WebRequest> request;  // while downloading
};

}  // namespace engine
