// Every message the options form prints for a failure, and its exit status:
// one table, one row per ErrorCode.
#include "report/errors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "channels/channels.h"
#include "report/limits.h"
#include "report/sink.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// What fills the places between a row's texts.
enum class Fill {
    none,              // text alone
    figures,           // text, figures[0], rest, figures[1], last
    figure,            // text, figures[0], rest
    band_plan,         // text, the band's name, rest, its plan in words
    band_names,        // text, "2.4, 5 or 6", rest
    example_channels,  // text, the suggested channel of each band without a name, rest
    default_bands,     // text, then each band without a name with its plan, rest
    max_hole,          // text, MAX_HOLE_MM, rest
    suggestion,        // text, what to type instead
    system_error,      // text, the system's words for why a write failed
};

struct Wording {
    ErrorCode code;
    int status;
    Fill fill;
    const char* text;  // after the option and subject
    const char* rest;
    const char* last;
    std::array<int, 2> decimals;  // of figures[0] and figures[1]
};

constexpr std::array<Wording, 53> WORDINGS{{
    {ErrorCode::none, 0, Fill::none, "", "", "", {0, 0}},
    {ErrorCode::negative_number,
     2,
     Fill::none,
     ": DIAMETER, CHANNEL and F are positive numbers",
     "",
     "",
     {0, 0}},
    {ErrorCode::diameter_not_a_number,
     2,
     Fill::none,
     ": DIAMETER must be the can's inner diameter, a number such as 90 or 76.2, in mm unless "
     "followed by cm or in",
     "",
     "",
     {0, 0}},
    {ErrorCode::length_not_a_number,
     2,
     Fill::none,
     ": give a length, a number such as 0.5, with mm (the default), cm or in",
     "",
     "",
     {0, 0}},
    {ErrorCode::write_instead, 2, Fill::suggestion, ": write ", "", "", {0, 0}},
    {ErrorCode::exponent, 2, Fill::none, ": write the number without an exponent", "", "", {0, 0}},
    {ErrorCode::unit_unknown,
     2,
     Fill::none,
     ": the unit must be mm (the default), cm or in",
     "",
     "",
     {0, 0}},
    {ErrorCode::diameter_out_of_range,
     2,
     Fill::none,
     ": the diameter must be from 1 mm to 10 m",
     "",
     "",
     {0, 0}},
    {ErrorCode::inner_out_of_range,
     2,
     Fill::none,
     ": the can's inner diameter (outer less two walls) must be from 1 mm to 10 m",
     "",
     "",
     {0, 0}},
    {ErrorCode::wall_out_of_range,
     2,
     Fill::none,
     ": the wall must be less than half the outer diameter",
     "",
     "",
     {0, 0}},
    {ErrorCode::tolerance_out_of_range,
     2,
     Fill::none,
     ": the tolerance must be more than 0 and less than the diameter",
     "",
     "",
     {0, 0}},
    {ErrorCode::diameter_and_outer,
     2,
     Fill::none,
     ": give the inner DIAMETER or --outer or --circumference, not both",
     "",
     "",
     {0, 0}},
    {ErrorCode::outer_and_circumference,
     2,
     Fill::none,
     ": --outer and --circumference exclude each other; give one",
     "",
     "",
     {0, 0}},
    {ErrorCode::frequency_not_a_number,
     2,
     Fill::none,
     ": F must be a frequency in MHz, a number such as 2450 or 1420.405",
     "",
     "",
     {0, 0}},
    {ErrorCode::frequency_out_of_range,
     2,
     Fill::none,
     ": the frequency must be from 1 MHz to 1 THz (1000000 MHz)",
     "",
     "",
     {0, 0}},
    {ErrorCode::hole_out_of_range,
     2,
     Fill::max_hole,
     ": the hole must be a diameter (in mm unless followed by cm or in), more than 0 and at "
     "most ",
     " mm",
     "",
     {0, 0}},
    {ErrorCode::hole_without_template,
     2,
     Fill::none,
     ": --hole sizes the hole on the template; give --template=FILE too",
     "",
     "",
     {0, 0}},
    {ErrorCode::template_and_json,
     2,
     Fill::none,
     ": --template=- and --json both write to standard output; give --template a file name",
     "",
     "",
     {0, 0}},
    {ErrorCode::pattern_and_json,
     2,
     Fill::none,
     ": --pattern=- and --json both write to standard output; give --pattern a file name",
     "",
     "",
     {0, 0}},
    {ErrorCode::pattern_and_template,
     2,
     Fill::none,
     ": --pattern=- and --template=- both write to standard output; give one a file name",
     "",
     "",
     {0, 0}},
    {ErrorCode::pattern_name_empty,
     2,
     Fill::none,
     ": give a file name, or - for standard output",
     "",
     "",
     {0, 0}},
    {ErrorCode::pattern_too_narrow,
     2,
     Fill::figures,
     "the can is too narrow for ",
     " MHz, so it radiates nothing to plot; use a can wider than ",
     " mm",
     {2, 2}},
    {ErrorCode::pattern_beyond_model,
     2,
     Fill::figure,
     "the can is ",
     " wavelengths across, beyond the radiation model's reach; no plot",
     "",
     {0, 0}},
    {ErrorCode::dish_not_a_length,
     2,
     Fill::none,
     ": the dish's diameter must be a length more than 0, such as 600 or 60cm",
     "",
     "",
     {0, 0}},
    {ErrorCode::dish_shape_missing,
     2,
     Fill::none,
     ": give the dish's shape too: --fd=RATIO, --depth=LEN or --focal=LEN",
     "",
     "",
     {0, 0}},
    {ErrorCode::dish_shape_twice,
     2,
     Fill::none,
     ": give only one of --fd, --depth and --focal",
     "",
     "",
     {0, 0}},
    {ErrorCode::dish_missing,
     2,
     Fill::none,
     ": the dish's shape needs its diameter too: --dish=LEN",
     "",
     "",
     {0, 0}},
    {ErrorCode::ratio_not_a_number,
     2,
     Fill::none,
     ": RATIO must be a number such as 0.4",
     "",
     "",
     {0, 0}},
    {ErrorCode::f_over_d_out_of_range,
     2,
     Fill::figure,
     ": that is f/D ",
     "; f/D must be from 0.2 to 3",
     "",
     {2, 0}},
    {ErrorCode::template_name_empty,
     2,
     Fill::none,
     ": give a file name, or - for standard output",
     "",
     "",
     {0, 0}},
    {ErrorCode::band_unknown, 2, Fill::band_names, ": the band must be ", " (GHz)", "", {0, 0}},
    {ErrorCode::band_and_mhz,
     2,
     Fill::none,
     ": --band and --mhz exclude each other (--mhz gives the frequency itself)",
     "",
     "",
     {0, 0}},
    {ErrorCode::channel_not_a_number,
     2,
     Fill::example_channels,
     ": CHANNEL must be a whole channel number, such as ",
     "",
     "",
     {0, 0}},
    {ErrorCode::channel_not_in_band,
     2,
     Fill::band_plan,
     " is not a ",
     " GHz channel; channels are ",
     "",
     {0, 0}},
    {ErrorCode::channel_not_in_default_bands, 2, Fill::default_bands, " is not a ", "", "", {0, 0}},
    {ErrorCode::option_needs_value,
     2,
     Fill::none,
     " needs a value; see 'cwcalc --help'",
     "",
     "",
     {0, 0}},
    {ErrorCode::option_unknown,
     2,
     Fill::none,
     ": unknown or ambiguous option; see 'cwcalc --help'",
     "",
     "",
     {0, 0}},
    {ErrorCode::option_unknown_letter,
     2,
     Fill::none,
     ": unknown option; see 'cwcalc --help'",
     "",
     "",
     {0, 0}},
    {ErrorCode::option_takes_no_value,
     2,
     Fill::none,
     ": this option takes no value",
     "",
     "",
     {0, 0}},
    {ErrorCode::missing_diameter,
     2,
     Fill::none,
     "missing DIAMETER; see 'cwcalc --help'",
     "",
     "",
     {0, 0}},
    {ErrorCode::missing_channel,
     2,
     Fill::none,
     "missing CHANNEL after the diameter (or give --mhz=F)",
     "",
     "",
     {0, 0}},
    {ErrorCode::extra_argument,
     2,
     Fill::none,
     ": one argument too many: the options form takes DIAMETER and CHANNEL",
     "",
     "",
     {0, 0}},
    {ErrorCode::extra_argument_with_mhz,
     2,
     Fill::none,
     ": one argument too many: with --mhz only DIAMETER follows",
     "",
     "",
     {0, 0}},
    {ErrorCode::template_too_narrow,
     2,
     Fill::figures,
     "the can is too narrow for ",
     " MHz, so there is no hole to drill; use a can wider than ",
     " mm",
     {2, 2}},
    {ErrorCode::template_hole_too_far,
     2,
     Fill::figures,
     "the probe stands ",
     " mm from the back, more than the ",
     " mm a template page shows; the can is close to its cutoff: use a wider can",
     {2, 1}},
    {ErrorCode::template_page_too_short,
     2,
     Fill::figures,
     "the probe is ",
     " mm from the back: longer than the page, which shows at most ",
     " mm; mark it with a tape measure",
     {1, 1}},
    {ErrorCode::template_hole_too_wide,
     2,
     Fill::figures,
     "a hole of ",
     " mm is wider than half the can (",
     " mm inner diameter); use a smaller socket",
     {1, 2}},
    {ErrorCode::template_hole_past_back,
     2,
     Fill::figures,
     "a hole of ",
     " mm would run past the back of the can: its centre is only ",
     " mm from the back; use a smaller socket",
     {1, 2}},
    {ErrorCode::output_not_written,
     1,
     Fill::system_error,
     "cannot write the output: ",
     "",
     "",
     {0, 0}},
    {ErrorCode::template_not_written,
     1,
     Fill::system_error,
     ": cannot write the template: ",
     "",
     "",
     {0, 0}},
    {ErrorCode::template_is_directory, 1, Fill::none, ": is a directory", "", "", {0, 0}},
    {ErrorCode::pattern_not_written,
     1,
     Fill::system_error,
     ": cannot write the polar plot: ",
     "",
     "",
     {0, 0}},
    {ErrorCode::pattern_is_directory, 1, Fill::none, ": is a directory", "", "", {0, 0}},
}};

const Wording& wording(ErrorCode code) {
    const Wording* found = std::find_if(WORDINGS.begin(), WORDINGS.end(),
                                        [code](const Wording& w) { return w.code == code; });
    if (found == WORDINGS.end()) {
        return WORDINGS[0];
    }
    return *found;
}

void put_default_bands(Sink& err) {
    for (std::size_t i = 0; i < BANDS_WITHOUT_NAME.size(); ++i) {
        put(err, "%s%s GHz", i == 0 ? "" : " or ", band_name(BANDS_WITHOUT_NAME[i]));
    }
    put(err, " channel; ");
    for (std::size_t i = 0; i < BANDS_WITHOUT_NAME.size(); ++i) {
        put(err, "%s%s GHz channels are ", i == 0 ? "" : ", ", band_name(BANDS_WITHOUT_NAME[i]));
        put_plan(err, BANDS_WITHOUT_NAME[i]);
    }
    // The bands only --band reaches.
    for (const BandPlan& plan : BAND_PLANS) {
        if (std::find(BANDS_WITHOUT_NAME.begin(), BANDS_WITHOUT_NAME.end(), plan.band) ==
            BANDS_WITHOUT_NAME.end()) {
            put(err, " (--band=%s for %s GHz)", plan.name, plan.name);
        }
    }
}

void put_fill(Sink& err, const Error& error, const Wording& w) {
    switch (w.fill) {
        case Fill::none:
            break;
        case Fill::figures:
            put(err, "%.*f%s%.*f", w.decimals[0], error.figures[0], w.rest, w.decimals[1],
                error.figures[1]);
            break;
        case Fill::figure:
            put(err, "%.*f%s", w.decimals[0], error.figures[0], w.rest);
            break;
        case Fill::band_plan:
            put(err, "%s%s", band_name(error.band), w.rest);
            put_plan(err, error.band);
            break;
        case Fill::band_names:
            put_band_names(err);
            put(err, "%s", w.rest);
            break;
        case Fill::example_channels:
            for (std::size_t i = 0; i < BANDS_WITHOUT_NAME.size(); ++i) {
                put(err, "%s%d", i == 0 ? "" : " or ",
                    band_plan(BANDS_WITHOUT_NAME[i]).suggested_channel);
            }
            break;
        case Fill::default_bands:
            put_default_bands(err);
            break;
        case Fill::max_hole:
            put(err, "%.0f%s", MAX_HOLE_MM, w.rest);
            break;
        case Fill::suggestion:
            put_quoted(err, error.suggestion);
            break;
        case Fill::system_error:
            put(err, "%s", error.reason);
            break;
    }
}

}  // namespace

int exit_status(ErrorCode code) { return wording(code).status; }

void print_error(Sink& err, const Error& error) {
    const Wording& w = wording(error.code);
    put(err, "cwcalc: %s", error.option);
    if (error.subject != nullptr) {
        put_quoted(err, error.subject);
    } else if (error.letter != '\0') {
        const std::array<char, 3> option{'-', error.letter, '\0'};
        put_quoted(err, option.data());
    }
    put(err, "%s", w.text);
    put_fill(err, error, w);
    put(err, "%s\n", w.fill == Fill::figures ? w.last : "");
}

}  // namespace cwcalc
