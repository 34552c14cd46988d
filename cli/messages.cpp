#include "cli/messages.h"

namespace cwcalc {

void print_quoted(std::FILE* err, const char* text) {
    const char* run = text;
    for (const char* p = text;; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7f) {
            std::fprintf(err, "%.*s", static_cast<int>(p - run), run);
            if (byte == 0) {
                return;
            }
            std::fprintf(err, "\\x%02x", byte);
            run = p + 1;
        }
    }
}

}  // namespace cwcalc
