// What the program says about itself: the banner, the version, the classic
// usage text, the options form's help and the channel list.
#include <array>
#include <cstddef>
#include <cstring>

#include "channels/channels.h"
#include "numeric/text.h"
#include "report/json.h"
#include "report/report.h"
#include "report/version.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// Help lines are at most this wide; a wrapped line continues indented.
constexpr std::size_t HELP_WIDTH = 80;
// Where an option's description begins.
constexpr std::size_t DESCRIPTION_COLUMN = 19;

// Writes text from column `column` on, breaking at spaces so that no line
// is wider than HELP_WIDTH; continuation lines start at column indent.
void put_wrapped(Sink& out, const char* text, std::size_t column, std::size_t indent) {
    // True while the current line holds no word yet. It keeps a space from being put before a
    // line's first word, and a break from being made on a line that is already empty.
    bool line_start = true;
    for (const char* p = text; *p != '\0';) {
        while (*p == ' ') {
            ++p;
        }
        // Leading spaces are skipped above, so a zero length here means the text has ended, as
        // after trailing spaces. Runs of spaces in the text thus shrink to one in the output.
        const std::size_t word = length_before(p, " ");
        if (word == 0) {
            break;
        }
        // The 1 is the space before the word: from column 70 a word of 9 characters ends at 80 and
        // stays, while one of 10 moves to the next line. A word too wide for any line is still put
        // whole, since a fresh line is never broken again.
        if (!line_start && column + 1 + word > HELP_WIDTH) {
            put(out, "\n%*s", static_cast<int>(indent), "");
            column = indent;
            line_start = true;
        }
        if (!line_start) {
            put(out, " ");
            ++column;
        }
        // The word is not terminated where it ends, so the precision stops the output there.
        put(out, "%.*s", static_cast<int>(word), p);
        column += word;
        line_start = false;
        p += word;
    }
    put(out, "\n");
}

// Room for one paragraph of help before it is wrapped.
constexpr std::size_t PARAGRAPH_BYTES = 1024;

// The sink writes into the bytes beside it, so a Paragraph is filled and read in place: begin(),
// then puts to the sink, then end(). A copy's sink would still point at the first object's bytes.
struct Paragraph {
    std::array<char, PARAGRAPH_BYTES> bytes{};
    Sink sink;
};

// Starts a paragraph afresh; its text ends up NUL-terminated by end().
void begin(Paragraph& p) { p.sink = buffer_sink(p.bytes.data(), p.bytes.size() - 1); }
// Relies on begin() holding back one byte of the array for the NUL. The pointer returned is into
// p, so it is good only while p lives and until the next begin() on it.
const char* end(Paragraph& p) {
    p.bytes[p.sink.length] = '\0';
    return p.bytes.data();
}

// Puts each option's names on the left and its help from DESCRIPTION_COLUMN on. The names go to a
// small buffer first, because their length decides whether the help starts on the same line.
void put_option_lines(Sink& out, HelpOptions options) {
    for (std::size_t i = 0; i < options.count; ++i) {
        const HelpOption& option = options.first[i];
        std::array<char, 64> left{};
        Sink sink = buffer_sink(left.data(), left.size());
        if (option.short_name != '\0') {
            put(sink, "  -%c, ", option.short_name);
        } else {
            // Six spaces, as wide as "  -x, ", so that long names line up whether or not there is
            // a short one.
            put(sink, "      ");
        }
        put(sink, "--%s%s%s", option.long_name, option.argument != nullptr ? "=" : "",
            option.argument != nullptr ? option.argument : "");
        put(out, "%.*s", static_cast<int>(sink.length), left.data());
        // At least two spaces must part the names from the help: 17 characters leave exactly two,
        // 18 send the help to the next line. The test also keeps the unsigned subtraction below
        // from wrapping round.
        if (sink.length + 2 > DESCRIPTION_COLUMN) {
            put(out, "\n%*s", static_cast<int>(DESCRIPTION_COLUMN), "");
        } else {
            put(out, "%*s", static_cast<int>(DESCRIPTION_COLUMN - sink.length), "");
        }
        Paragraph help{};
        begin(help);
        put_with_limits(help.sink, option.help);
        // Help texts are not wrapped here: a newline in one is its own line break, and only the
        // indent is added. Each of their lines has 61 columns, 80 less the 19 before it.
        for (const char* p = end(help); *p != '\0'; ++p) {
            if (*p == '\n') {
                put(out, "\n%*s", static_cast<int>(DESCRIPTION_COLUMN), "");
            } else {
                put(out, "%c", *p);
            }
        }
        put(out, "\n");
    }
}

// "  5 GHz    at 5000 + 5n MHz: 32 to 64 ..." and the exceptions at their
// own frequencies.
void put_plan_line(Sink& out, const BandPlan& plan) {
    // The band's name in a column of its own.
    constexpr std::size_t NAME_COLUMN = 11;
    // Built apart so that its length is known for the padding. The two spaces and " GHz" take 6 of
    // the 11 columns, so a plan's name may have 5 characters at most; a longer one would make the
    // unsigned difference wrap round.
    std::array<char, 32> name{};
    Sink name_sink = buffer_sink(name.data(), name.size());
    put(name_sink, "  %s GHz", plan.name);
    put(out, "%.*s%*s", static_cast<int>(name_sink.length), name.data(),
        static_cast<int>(NAME_COLUMN - name_sink.length), "");
    Paragraph p{};
    begin(p);
    Sink& line = p.sink;
    put(line, "at %.0f + %gn MHz: ", plan.start_mhz, plan.spacing_mhz);
    put_runs(line, runs_of(plan.channels, Covering::by_rule, &plan));
    for (const ChannelEntry& entry : plan.channels) {
        // An exact comparison of doubles: a table frequency that differs from the rule's result by
        // rounding alone would be listed as an exception.
        if (entry.mhz != rule_mhz(plan, entry.channel)) {
            put(line, "; %d at %.0f MHz", entry.channel, entry.mhz);
        }
    }
    // The name already fills the first line up to NAME_COLUMN, so wrapping starts there and
    // continuation lines align with it.
    put_wrapped(out, end(p), NAME_COLUMN, NAME_COLUMN);
}

}  // namespace

// The version and build macros must be string literals to be joined here, and they become part of
// the format itself, so they may hold no percent sign.
void print_banner(Sink& out) {
    // One literal, joined by the compiler: every run prints it, and it then
    // costs no conversions.
    put(out, "Quorvane Circular Waveguide Calculator V" CWCALC_VERSION " (" CWCALC_BUILD_DATE
             " " CWCALC_BUILD_TIME ")\n\n");
}

void print_version(Sink& out) {
    put(out, "cwcalc %s (built %s %s)\n", CWCALC_VERSION, CWCALC_BUILD_DATE, CWCALC_BUILD_TIME);
}

// The channel ranges are fixed text, not taken from the band plans, so a change to the plans does
// not reach them.
void print_usage(Sink& out, const char* invocation_name) {
    put(out, "Usage: ");
    put_quoted(out, invocation_name);
    put(out, " diameter channel\n");
    put(out, "where\n");
    put(out, "  diameter = can diameter in mm\n");
    put(out, "  channel  = 1-14 for 802.11b, or valid 802.11a channel between 34-161\n");
}

void print_invalid_channel(Sink& out, std::int32_t channel) {
    put(out, "invalid channel %d\n", channel);
}

// Tables and usage lines are put as they stand, with their own line breaks; running text is
// gathered in a Paragraph and wrapped. Limits, bands and verdicts are filled in from their
// constants and tables.
void print_help(Sink& out, HelpOptions options) {
    put(out,
        "Usage: cwcalc [OPTION]... DIAMETER CHANNEL\n"
        "       cwcalc [OPTION]... --mhz=F DIAMETER\n"
        "       cwcalc DIAMETER CHANNEL                 (classic form)\n"
        "\n"
        "Where to drill the feed probe of a tin-can waveguide antenna, how long the\n"
        "probe is, how long the can must be, and whether the can suits the channel.\n"
        "\n"
        "  DIAMETER  inner diameter of the can: a decimal number such as 90 or 76.2,\n");
    put_with_limits(out,
                    "            in mm, or followed by cm or in (3in), from {min_diameter} to "
                    "{max_diameter}\n");
    put(out,
        "  CHANNEL   a channel of the band's plan (below)\n"
        "\n"
        "Options:\n");
    put_option_lines(out, options);

    put(out, "\nChannel plans (20 MHz channels; BAND is ");
    put_band_names(out);
    put(out, "):\n");
    for (const BandPlan& plan : BAND_PLANS) {
        put_plan_line(out, plan);
    }
    // One buffer serves all the paragraphs below, so each must be written out before the next
    // begin() starts over it.
    Paragraph p{};
    begin(p);
    put(p.sink, "Without --band, ");
    // The order of BANDS_WITHOUT_NAME matters: the first band's channels are listed, and the
    // second takes every other number.
    put_plan(p.sink, BANDS_WITHOUT_NAME[0]);
    put(p.sink, " are %s GHz and any other channel is %s GHz.", band_name(BANDS_WITHOUT_NAME[0]),
        band_name(BANDS_WITHOUT_NAME[1]));
    put_wrapped(out, end(p), 0, 0);

    put(out, "\n");
    begin(p);
    put(p.sink, "The options form prints the verdict (");
    // Joins the verdicts as "A, B or C": nothing before the first, " or " before the last, a comma
    // before those between.
    for (std::size_t i = 0; i < VERDICTS.size(); ++i) {
        put(p.sink, "%s%s",
            i == 0                     ? ""
            : i + 1 == VERDICTS.size() ? " or "
                                       : ", ",
            verdict_in_words(VERDICTS[i]));
    }
    put(p.sink,
        "), the recommended and single-mode diameters, the minimum can length (3/4 guide "
        "wavelength, or the probe's distance from the back and the length over which TM01 falls "
        "20 dB, whichever is longer; with --length, whether the can is long enough) and the "
        "probe position on every channel of the band. --list-channels lists every band's "
        "channels, or with --band one band's.");
    put_wrapped(out, end(p), 0, 0);
    put(out, "\n");
    begin(p);
    // The figures come from the solver's own constants, shown to one decimal; a finer value would
    // appear rounded.
    put(p.sink,
        "Radiation and match come from a moment method of the whole can where it serves: cans "
        "up to %.1f wavelengths across (the range where its energy check, the probe's "
        "resistance against the power it radiates, was measured to hold), and there only where "
        "that check holds within %.1f %% and the probe couples to the can. Elsewhere the "
        "open-end model gives the beam, and the report says why.",
        MAX_SOLVED_WAVELENGTHS, ENERGY_CHECK_PERCENT);
    put_wrapped(out, end(p), 0, 0);
    put(out, "\n");
    begin(p);
    put(p.sink,
        "Classic form: with no option, cwcalc DIAMETER CHANNEL prints the classic report. It "
        "reads the number that begins each argument (90mm is 90), knows the 2.4 GHz channels ");
    // Every channel is listed here, whereas a plan line takes those that follow the rule and adds
    // the exceptions with their frequencies.
    put_runs(p.sink, runs_of(classic_plan_channels(Band::ghz_2_4), Covering::every_channel));
    put(p.sink, " and the 5 GHz channels ");
    put_runs(p.sink, runs_of(classic_plan_channels(Band::ghz_5), Covering::every_channel));
    put(p.sink, ", and writes everything, errors too, to standard output.");
    put_wrapped(out, end(p), 0, 0);
    // Put directly, since put_wrapped would lose the indents that line up this table.
    put(out,
        "\n"
        "Exit status:\n"
        "  0  the report, this help or the version was printed\n"
        "  1  classic form: usage text, invalid channel, or output not written;\n"
        "     options form: output, template or polar plot not written (the reason\n"
        "     is on standard error)\n"
        "  2  options form: a wrong option or argument, or a template that one page\n"
        "     cannot show (the reason is on standard error, nothing on standard output)\n");
}

// Without a band every plan is listed. The text form is one tab-separated line per channel: band,
// channel, MHz. The JSON form groups channels by band and adds the suggested channel.
void print_channel_list(Sink& out, bool json, std::optional<Band> band) {
    if (!json) {
        for (const BandPlan& plan : BAND_PLANS) {
            if (band && plan.band != *band) {
                continue;
            }
            for (const ChannelEntry& entry : plan.channels) {
                // 17 significant digits let a double be read back exactly, and %g drops trailing
                // zeros, so 2412 prints as just 2412.
                put(out, "%s\t%d\t%.17g\n", plan.name, entry.channel, entry.mhz);
            }
        }
        return;
    }
    // Each json_begin call needs its json_end, innermost first. A chosen band still comes inside
    // the "bands" array, so readers meet the same structure either way.
    JsonWriter list = json_writer(out);
    json_begin_object(list, nullptr, Layout::lines);
    json_begin_array(list, "bands", Layout::lines);
    for (const BandPlan& plan : BAND_PLANS) {
        if (band && plan.band != *band) {
            continue;
        }
        json_begin_object(list, nullptr, Layout::one_line);
        json_string(list, "band", plan.name);
        json_integer(list, "suggested_channel", plan.suggested_channel);
        json_begin_array(list, "channels", Layout::lines);
        for (const ChannelEntry& entry : plan.channels) {
            json_begin_object(list, nullptr, Layout::one_line);
            json_integer(list, "channel", entry.channel);
            json_number(list, "frequency_mhz", entry.mhz);
            json_end(list);
        }
        // Closes the channels array, then the band's object.
        json_end(list);
        json_end(list);
    }
    // Closes the bands array, then the outermost object.
    json_end(list);
    json_end(list);
}

}  // namespace cwcalc
