#pragma once
// One download from the resource server into the resource folder.
#include <string>

#include "engine/routine.h"

namespace content {

// Fetches the server's file of that name (under the platform folder) and saves it under the
// same name in the resource folder. A name that would leave the folder is refused before any
// request; with expectedMd5 given, bytes of another digest are not saved. *saved (when given)
// tells whether the file was saved. successLine, when not empty, is logged with the name
// before saving.
engine::Routine DownloadBundle(std::string bundleName, std::string expectedMd5, bool* saved,
                               std::string successLine = {});

}  // namespace content
