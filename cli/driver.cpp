// The driver: banner, the form of the command line, the channel, the design,
// its output and the exit status.
#include "cli/driver.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "channels/channels.h"
#include "cli/arguments.h"
#include "cli/outputs.h"
#include "cli/template_file.h"
#include "design/design.h"

// The version, and the build date ("Mmm dd yyyy", day padded with a space)
// and time ("hh:mm:ss"), set by the build.
#ifndef CWCALC_VERSION
#error "the build defines CWCALC_VERSION from the project version"
#endif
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

constexpr const char* HELP_TEXT =
    "Usage: cwcalc [OPTION]... DIAMETER CHANNEL\n"
    "       cwcalc [OPTION]... --mhz=F DIAMETER\n"
    "       cwcalc DIAMETER CHANNEL                 (classic form)\n"
    "\n"
    "Where to drill the feed probe of a tin-can waveguide antenna, how long the\n"
    "probe is, how long the can must be, and whether the can suits the channel.\n"
    "\n"
    "  DIAMETER  inner diameter of the can: a decimal number such as 90 or 76.2,\n"
    "            in mm, or followed by cm or in (3in)\n"
    "  CHANNEL   a channel of the band's plan (below)\n"
    "\n"
    "Options:\n"
    "  -b, --band=BAND  read CHANNEL in the 2.4, 5 or 6 GHz plan; without it\n"
    "                   1 to 14 are 2.4 GHz and any other channel is 5 GHz\n"
    "      --mhz=F      design for any frequency F in MHz instead of a channel\n"
    "  -j, --json       print one JSON object instead of text\n"
    "      --check      change nothing but choose the options form:\n"
    "                   cwcalc --check 90 6\n"
    "      --template=FILE\n"
    "                   also write a 1:1 drilling template (SVG) to FILE;\n"
    "                   --template=- writes it to standard output instead of\n"
    "                   the report\n"
    "      --hole=MM    the hole to drill for the socket, drawn on the template\n"
    "                   (without it, a 3 mm pilot hole)\n"
    "  -h, --help       print this help and exit\n"
    "  -V, --version    print the version and exit\n"
    "\n"
    "Channel plans (20 MHz channels):\n"
    "  2.4 GHz  1 to 13 at 2407 + 5n MHz, 14 at 2484 MHz\n"
    "  5 GHz    32 to 64 in steps of 4 with 34, 38, 42 and 46; 100 to 144 and\n"
    "           149 to 177 in steps of 4; at 5000 + 5n MHz\n"
    "  6 GHz    1 to 233 in steps of 4 at 5950 + 5n MHz, and 2 at 5935 MHz\n"
    "\n"
    "The options form prints the verdict (too narrow, single mode or multimode),\n"
    "the single-mode diameter range, the minimum can length (3/4 guide\n"
    "wavelength) and the probe position on every channel of the band.\n"
    "\n"
    "Classic form: with no option, cwcalc DIAMETER CHANNEL prints the classic\n"
    "report. It reads the number that begins each argument (90mm is 90),\n"
    "knows channels 1-14 and the 5 GHz channels 34-64 and 149-161, and writes\n"
    "everything, errors too, to standard output.\n"
    "\n"
    "Exit status:\n"
    "  0  the report, this help or the version was printed\n"
    "  1  classic form: usage text, invalid channel, or output not written;\n"
    "     options form: output or template file not written (the reason is on\n"
    "     standard error)\n"
    "  2  options form: a wrong option or argument, or a template that one page\n"
    "     cannot show (the reason is on standard error, nothing on standard output)\n";

void print_banner(std::FILE* out) {
    std::fprintf(out, "Quorvane Circular Waveguide Calculator V%s (%s %s)\n\n", CWCALC_VERSION,
                 CWCALC_BUILD_DATE, CWCALC_BUILD_TIME);
}

void print_usage(std::FILE* out, const char* invocation_name) {
    std::fprintf(out, "Usage: %s diameter channel\n", invocation_name);
    std::fprintf(out, "where\n");
    std::fprintf(out, "  diameter = can diameter in mm\n");
    std::fprintf(out, "  channel  = 1-14 for 802.11b, or valid 802.11a channel between 34-161\n");
}

// Whether everything written to out reached it (a full disk, a closed
// stdout and the like are found here at the latest).
bool written(std::FILE* out) { return std::fflush(out) == 0 && std::ferror(out) == 0; }

// The reason a write failed, from errno.
void print_write_error(std::FILE* err) {
    // The program has one thread.
    std::fprintf(err, "cwcalc: cannot write the output: %s\n",
                 std::strerror(errno));  // NOLINT(concurrency-mt-unsafe)
}

int run_classic(int argc, const char* const* argv, std::FILE* out) {
    print_banner(out);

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
    const std::optional<std::int32_t> number = scan_channel(argv[2]);
    if (!diameter_mm || !number) {
        print_usage(out, invocation_name);
        return 1;
    }

    const std::optional<Channel> channel = lookup_channel(*number);
    if (!channel) {
        std::fprintf(out, "invalid channel %d\n", *number);
        return 1;
    }
    print_classic_report(out, classic_design(*diameter_mm, *channel));
    return 0;
}

int run_options(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const Request request = read_options(argc, argv, err);
    switch (request.verb) {
        case Verb::refused:
            return 2;
        case Verb::help:
            std::fprintf(out, "%s", HELP_TEXT);
            break;
        case Verb::version:
            std::fprintf(out, "cwcalc %s (built %s %s)\n", CWCALC_VERSION, CWCALC_BUILD_DATE,
                         CWCALC_BUILD_TIME);
            break;
        case Verb::report: {
            const Design design =
                request.channel ? plan_design(request.diameter_mm, *request.channel)
                                : frequency_design(request.diameter_mm, request.frequency_mhz);
            const char* path = request.template_path;
            if (path != nullptr && !template_fits(design, request.hole_mm, err)) {
                return 2;
            }
            if (path != nullptr && std::strcmp(path, "-") == 0) {
                print_template_svg(out, design, request.hole_mm);
                break;
            }
            if (path != nullptr && !write_template_file(path, design, request.hole_mm, err)) {
                return 1;
            }
            if (request.output == Output::json) {
                print_json_report(out, design);
            } else {
                print_banner(out);
                print_text_report(out, design);
            }
            break;
        }
    }
    if (!written(out)) {
        print_write_error(err);
        return 1;
    }
    return 0;
}

}  // namespace

int run_cwcalc(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (is_options_form(argc, argv)) {
        return run_options(argc, argv, out, err);
    }
    const int status = run_classic(argc, argv, out);
    // Status 0 promises a printed report, so a write that failed anywhere
    // turns it into 1.
    return written(out) ? status : 1;
}

}  // namespace cwcalc
