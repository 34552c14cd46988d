// Fuzz target: the channel scan against an independent oracle. The oracle
// finds the sign and digits with a POSIX regular expression and computes
// their value modulo 2^32 from the last digit up, as a sum of digit × 10^k
// in 64-bit arithmetic reduced after every step, then takes the 32-bit
// two's complement pattern as the channel.
#include <regex.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cli/arguments.h"

namespace {

regex_t signed_digits;

constexpr std::uint64_t MOD_MASK = 0xFFFFFFFFULL;

std::int32_t oracle(const std::string& sign, const std::string& digits) {
    std::uint64_t sum = 0;
    std::uint64_t power = 1;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum = (sum + static_cast<std::uint64_t>(*it - '0') * power) & MOD_MASK;
        power = (power * 10) & MOD_MASK;
    }
    if (sign == "-") {
        sum = ((MOD_MASK + 1) - sum) & MOD_MASK;
    }
    const auto pattern = static_cast<std::uint32_t>(sum);
    std::int32_t value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    if (regcomp(&signed_digits, "^[[:space:]]*([+-]?)([0-9]+)", REG_EXTENDED) != 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));

    const std::optional<std::int32_t> scanned = cwcalc::scan_channel(text.c_str());
    regmatch_t match[3]{};
    if (regexec(&signed_digits, text.c_str(), 3, match, 0) != 0) {
        if (scanned.has_value()) {
            std::fprintf(stderr, "scanned a channel where none begins: \"%s\"\n", text.c_str());
            std::abort();
        }
        return 0;
    }
    auto group = [&](int i) {
        return text.substr(static_cast<std::size_t>(match[i].rm_so),
                           static_cast<std::size_t>(match[i].rm_eo - match[i].rm_so));
    };
    const std::int32_t expected = oracle(group(1), group(2));
    if (!scanned.has_value() || *scanned != expected) {
        std::fprintf(stderr, "\"%s\": scanned %d, expected %d\n", text.c_str(),
                     scanned.value_or(-1), expected);
        std::abort();
    }
    return 0;
}
