// The driver: banner, argument check, channel lookup, report, exit status.
#include <cstdint>
#include <cstdio>
#include <optional>

#include "channels.h"
#include "cli.h"

// The build date ("Mmm dd yyyy", day padded with a space) and time
// ("hh:mm:ss"); the build may fix them for reproducible builds.
#ifndef CWCALC_BUILD_DATE
#define CWCALC_BUILD_DATE __DATE__
#endif
#ifndef CWCALC_BUILD_TIME
#define CWCALC_BUILD_TIME __TIME__
#endif

namespace cwcalc {
namespace {

// Shown in the usage line when the system passes no invocation name.
constexpr const char* DEFAULT_INVOCATION_NAME = "cwcalc";

void print_usage(std::FILE* out, const char* invocation_name) {
    std::fprintf(out, "Usage: %s diameter channel\n", invocation_name);
    std::fprintf(out, "where\n");
    std::fprintf(out, "  diameter = can diameter in mm\n");
    std::fprintf(out, "  channel  = 1-14 for 802.11b, or valid 802.11a channel between 34-161\n");
}

int run_checked(int argc, const char* const* argv, std::FILE* out) {
    std::fprintf(out, "Quorvane Circular Waveguide Calculator V1.1 (%s %s)\n\n", CWCALC_BUILD_DATE,
                 CWCALC_BUILD_TIME);

    // An empty argument vector reaches a Linux program as a single empty
    // invocation name; both get the default name.
    const char* invocation_name = DEFAULT_INVOCATION_NAME;
    if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
        invocation_name = argv[0];
    }
    if (argc != 3) {
        print_usage(out, invocation_name);
        return 1;
    }

    // An argument that does not begin with a number would otherwise be
    // reported as a can nobody typed, so it gets the usage text.
    const std::optional<double> diameter_mm = scan_diameter_mm(argv[1]);
    const std::optional<std::int32_t> channel = scan_channel(argv[2]);
    if (!diameter_mm || !channel) {
        print_usage(out, invocation_name);
        return 1;
    }

    const double frequency_mhz = lookup_channel_mhz(*channel);
    if (frequency_mhz == 0.0) {
        std::fprintf(out, "invalid channel %d\n", *channel);
        return 1;
    }
    print_report(out, *diameter_mm, *channel, frequency_mhz);
    return 0;
}

}  // namespace

int run_cwcalc(int argc, const char* const* argv, std::FILE* out) {
    const int status = run_checked(argc, argv, out);
    // Status 0 promises a printed report, so a write that failed anywhere
    // (a full disk, a closed stdout) turns it into 1.
    const bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    return written ? status : 1;
}

}  // namespace cwcalc
