// What both systems' writers share: the C library's words for an error.
#include "files/files.h"

#include <cstddef>
#include <cstring>

namespace cwcalc {

FileResult file_error(int system_error, const char* reason) {
    FileResult result{system_error, {}};
    if (system_error == 0) {
        return result;
    }
    if (reason == nullptr) {
        // The program has one thread.
        reason = std::strerror(system_error);  // NOLINT(concurrency-mt-unsafe)
    }
    // Copied by hand: snprintf would be one more C library function for
    // the loader to find at every start.
    for (std::size_t at = 0; at + 1 < result.reason.size() && reason[at] != '\0'; ++at) {
        result.reason[at] = reason[at];
    }
    return result;
}

}  // namespace cwcalc
