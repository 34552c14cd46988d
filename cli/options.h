// The one table of the options form's options. The command line owns it:
// getopt_long's table and the rows --help shows are made from it here, and
// the shell completions read it.
#pragma once

#include <array>
#include <cstddef>

#include "numeric/text.h"
#include "report/report.h"

namespace cwcalc {

// What an option's value completes to in a shell.
enum class Completion { none, file, band, number };

// One option of the options form; every list of options (getopt_long's,
// --help's, the shell completions') is made from OPTIONS.
//
// The texts are arrays inside each row, not pointers to string literals: a
// table of pointers in a position-independent executable is patched by the
// loader (one relocation per pointer) at every start, the classic form's
// too, while an array is part of the table's own bytes. The lists made from
// it that need pointers (getopt_long's, --help's) are filled at run time by
// the options form alone.
// NOLINTBEGIN(*-avoid-c-arrays)
struct OptionEntry {
    char long_name[16];  // without the dashes; empty in the last row
    char short_name;     // '\0' when it has none
    char argument[12];   // the value's name in --help ("BAND"), empty for a flag
    char help[256];      // --help's description; '\n' starts a continuation line, and
                         // a limit is named in braces ({max_f_over_d}: see put_limit)
    Completion completion;
};
// NOLINTEND(*-avoid-c-arrays)

// Whether the option takes a value.
constexpr bool takes_value(const OptionEntry& entry) { return entry.argument[0] != '\0'; }

// Whether row is OPTIONS' last, the empty row that ends it.
constexpr bool is_end(const OptionEntry& row) { return row.long_name[0] == '\0'; }

inline constexpr std::array<OptionEntry, 29> OPTIONS{{
    {"band", 'b', "BAND", "read CHANNEL in that band's plan (below)", Completion::band},
    {"outer", '\0', "LEN", "the can's outer diameter, in place of DIAMETER", Completion::number},
    {"circumference", '\0', "LEN",
     "the can's outer circumference (a tape round it), in\nplace of DIAMETER", Completion::number},
    {"wall", '\0', "LEN",
     "the wall's thickness (without it, 0.25 mm, a food\ncan's); inner = outer - 2 walls",
     Completion::number},
    {"tolerance", '\0', "LEN",
     "how far the diameter may be off (0.5 for a tape): the\nrange of the probe position and "
     "every verdict in it",
     Completion::number},
    {"length", '\0', "LEN",
     "the can's inside length, back to open end: whether it\nis long enough, and what "
     "length mends a short one",
     Completion::number},
    {"flare", '\0', "MOUTH[,LEN]",
     "a conical flare on the open end, of the can's wall: its\nmouth's inner diameter and its "
     "length along the axis\n(without LEN, a cone of {flare_half_angle} deg); solved by the\n"
     "moment method, or not modelled",
     Completion::number},
    {"probe-position", '\0', "LEN",
     "the probe's distance from the back, for the solver\n(without it, a quarter guide wavelength)",
     Completion::number},
    {"probe-length", '\0', "LEN",
     "the probe's length from the wall to its tip, for the\nsolver (without it, a quarter "
     "wavelength)",
     Completion::number},
    {"probe-diameter", '\0', "LEN",
     "the probe wire's diameter (without it, {default_probe_diameter} mm)", Completion::number},
    {"match", '\0', "",
     "also search the probe position and length that match\n50 ohm best and, on a dish the can "
     "is too broad for,\nthe flare that does best (a few times the work of a\nreport)",
     Completion::none},
    {"channels", '\0', "LIST",
     "one probe for these channels of the band (1-11 or\n36,40,44,48): the lowest worst S11 "
     "over them;\nas many as a run's {run_work} million instructions of\nsolving serve (the "
     "report says how many fit)",
     Completion::none},
    {"mhz", '\0', "F", "design for any frequency F in MHz instead of a channel",
     Completion::number},
    {"json", 'j', "", "print one JSON object instead of text", Completion::none},
    {"check", '\0', "", "change nothing but choose the options form:\ncwcalc --check 90 6",
     Completion::none},
    {"template", '\0', "FILE",
     "also write a 1:1 drilling template (SVG) to FILE;\n--template=- writes it to standard "
     "output instead of\nthe report",
     Completion::file},
    {"dish", '\0', "LEN",
     "the diameter of a prime-focus dish the can is to feed:\nat least {min_dish_over_can} "
     "times the can's outer diameter\n(its shadow counted), at most {max_dish}",
     Completion::number},
    {"fd", '\0', "RATIO", "the dish's f/D ({min_f_over_d} to {max_f_over_d})", Completion::number},
    {"depth", '\0', "LEN",
     "or the dish's depth at its centre (F = D^2 / (16 depth)),\nf/D {min_f_over_d} to "
     "{max_f_over_d}",
     Completion::number},
    {"focal", '\0', "LEN",
     "or the dish's focal length, f/D {min_f_over_d} to {max_f_over_d};\na warning where it is "
     "shorter than the can's far-field\ndistance 2 D^2 / lambda",
     Completion::number},
    {"offset-dish", '\0', "HxW",
     "an offset dish the can is to feed, by its rim: its\nheight H (the long way, towards the "
     "feed arm) by its\nwidth W, as 600x550 or 60x55cm; with --depth, the\nlargest gap from a "
     "straightedge along H to the dish",
     Completion::number},
    {"pattern", '\0', "FILE",
     "also write a polar plot of the beam (SVG) to FILE;\n--pattern=- writes it to standard "
     "output instead of\nthe report",
     Completion::file},
    {"s1p", '\0', "FILE",
     "also write S11 across the band (or +-10 % of F) as a\nTouchstone file; --s1p=- writes it "
     "to standard output\ninstead of the report; 51 points, or as many as the\nrun's "
     "budget leaves (at least {min_sweep_points})",
     Completion::file},
    {"hole", '\0', "LEN",
     "the hole to drill for the socket, drawn on the template\n(without it, a 3 mm pilot hole)",
     Completion::number},
    {"back-inset", '\0', "LEN",
     "how far the back's inner face sits in from the rim:\nthe template's top edge is then the "
     "rim, the back a line",
     Completion::number},
    {"list-channels", '\0', "",
     "print every band's channels (band, channel, MHz; as JSON\nwith --json) and exit",
     Completion::none},
    {"help", 'h', "", "print this help and exit", Completion::none},
    {"version", 'V', "", "print the version and exit", Completion::none},
    {"", '\0', "", "", Completion::none},
}};

// The row of OPTIONS with that long name (a name not in the table does not
// compile where a constant is needed).
constexpr std::size_t option_index(const char* name) {
    for (std::size_t i = 0; !is_end(OPTIONS[i]); ++i) {
        if (same_text(&OPTIONS[i].long_name[0], name)) {
            return i;
        }
    }
    throw "no such option";  // only ever evaluated at compile time
}

// The options as --help shows them, every row of OPTIONS but the last, in
// rows (filled here, at run time: see OptionEntry).
using HelpRows = std::array<HelpOption, OPTIONS.size() - 1>;
HelpOptions help_options(HelpRows& rows);

}  // namespace cwcalc
