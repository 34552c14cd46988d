// Fuzz target: the diameter scan against an independent oracle. The oracle
// finds the longest numeric prefix with a POSIX extended regular expression
// (leftmost-longest by definition) and converts it with the C library's
// strtod in the "C" locale; the two results must have the same bits.
#include <regex.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cli/arguments.h"

namespace {

regex_t numeric_prefix;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::setlocale(LC_ALL, "C");
    const char* pattern = "^[[:space:]]*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?";
    if (regcomp(&numeric_prefix, pattern, REG_EXTENDED) != 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An argument ends at its first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));

    const std::optional<double> scanned = cwcalc::scan_diameter_mm(text.c_str());
    regmatch_t match{};
    if (regexec(&numeric_prefix, text.c_str(), 1, &match, 0) != 0) {
        if (scanned.has_value()) {
            std::fprintf(stderr, "scanned a number where none begins: \"%s\"\n", text.c_str());
            std::abort();
        }
        return 0;
    }
    const std::string prefix = text.substr(0, static_cast<std::size_t>(match.rm_eo));
    char* end = nullptr;
    const double expected = std::strtod(prefix.c_str(), &end);
    if (end != prefix.c_str() + prefix.size()) {
        std::fprintf(stderr, "oracle disagrees with itself on \"%s\"\n", prefix.c_str());
        std::abort();
    }
    if (!scanned.has_value() || std::memcmp(&*scanned, &expected, sizeof expected) != 0) {
        std::fprintf(stderr, "\"%s\": scanned %a, expected %a\n", prefix.c_str(),
                     scanned.value_or(-1.0), expected);
        std::abort();
    }
    return 0;
}
