// What both systems' writers share: the C library's words for an error.
#include "files/files.h"

#include <cstdio>
#include <cstring>

namespace cwcalc {

FileResult file_error(int system_error) {
    FileResult result{system_error, {}};
    if (system_error != 0) {
        // The program has one thread.
        std::snprintf(result.reason.data(), result.reason.size(), "%s",
                      std::strerror(system_error));  // NOLINT(concurrency-mt-unsafe)
    }
    return result;
}

}  // namespace cwcalc
