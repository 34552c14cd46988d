// Every message the options form prints for a failure, and its exit status:
// one table, one row per ErrorCode, in the order of the codes; and the
// notes on standard error of a run that does not fail.
#include "report/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "channels/channels.h"
#include "numeric/text.h"
#include "report/sink.h"
#include "report/words.h"

namespace cwcalc {
namespace {

// A code's exit status and its words after the option and subject. In the
// words, {0:2} is figures[0] with 2 decimals (and {1:N} figures[1]; {0:s}
// with the fewest decimals that read back), and
// {name} is a piece of the error ({suggestion}: its text; {nearest},
// {reason}, {band}, {plan})
// or of the plans ({band_names}, {example_channels}, {default_bands}) or a
// limit the readers hold ({max_hole}, {min_diameter} ...).
// The words are held in the row, not pointed to: a table of pointers is
// one relocation per row for the loader at every start, the classic form's
// included.
constexpr std::size_t MOST_WORDS = 256;
struct Wording {
    ErrorCode code;
    int status;
    char words[MOST_WORDS];  // NOLINT(*-avoid-c-arrays): a string literal initialises it
};

constexpr std::size_t CODE_COUNT = static_cast<std::size_t>(ErrorCode::count);

constexpr std::array<Wording, CODE_COUNT> WORDINGS{{
    {ErrorCode::none, 0, ""},
    {ErrorCode::negative_number, 2, ": DIAMETER, CHANNEL and F are positive numbers"},
    {ErrorCode::diameter_not_a_number, 2,
     ": DIAMETER must be the can's inner diameter, a number such as 90 or 76.2, in mm unless "
     "followed by cm or in"},
    {ErrorCode::length_not_a_number, 2,
     ": give a length, a number such as 0.5, with mm (the default), cm or in"},
    {ErrorCode::write_instead, 2, ": write {suggestion}"},
    {ErrorCode::exponent, 2, ": write the number without an exponent"},
    {ErrorCode::unit_unknown, 2, ": the unit must be mm (the default), cm or in"},
    {ErrorCode::diameter_out_of_range, 2,
     ": the diameter must be from {min_diameter} to {max_diameter}"},
    {ErrorCode::inner_out_of_range, 2,
     ": the can's inner diameter (outer less two walls) must be from {min_diameter} to "
     "{max_diameter}"},
    {ErrorCode::wall_out_of_range, 2, ": the wall must be less than half the outer diameter"},
    {ErrorCode::tolerance_out_of_range, 2,
     ": the tolerance must be more than 0 and less than the diameter"},
    {ErrorCode::length_out_of_range, 2,
     ": the can's length must be from {min_can_length} to {max_can_length}"},
    {ErrorCode::flare_not_a_size, 2,
     ": give the flare's mouth, or its mouth and length, as MOUTH or MOUTH,LEN: lengths such "
     "as 180 or 180,120 or 18,12cm"},
    {ErrorCode::flare_mouth_too_narrow, 2,
     ": the flare's mouth must be wider than the can's inner diameter ({0:2} mm) and at most "
     "{max_can_length}"},
    {ErrorCode::flare_length_out_of_range, 2,
     ": the flare's length must be more than 0 and at most {max_can_length}"},
    {ErrorCode::diameter_and_outer, 2,
     ": give the inner DIAMETER or --outer or --circumference, not both"},
    {ErrorCode::outer_and_circumference, 2,
     ": --outer and --circumference exclude each other; give one"},
    {ErrorCode::frequency_not_a_number, 2,
     ": F must be a frequency in MHz, a number such as 2450 or 1420.405"},
    {ErrorCode::frequency_out_of_range, 2,
     ": the frequency must be from {min_frequency} to {max_frequency} ({max_frequency_mhz} MHz)"},
    {ErrorCode::hole_out_of_range, 2,
     ": the hole must be a diameter (in mm unless followed by cm or in), more than 0 and at most "
     "{max_hole} mm"},
    {ErrorCode::hole_without_template, 2,
     ": --hole sizes the hole on the template; give --template=FILE too"},
    {ErrorCode::back_inset_out_of_range, 2,
     ": how far the back sits in from the rim must be more than 0 and at most "
     "{max_back_inset} mm"},
    {ErrorCode::back_inset_without_template, 2,
     ": --back-inset draws the rim on the template; give --template=FILE too"},
    {ErrorCode::template_and_json, 2,
     ": --template=- and --json both write to standard output; give --template a file name"},
    {ErrorCode::pattern_and_json, 2,
     ": --pattern=- and --json both write to standard output; give --pattern a file name"},
    {ErrorCode::pattern_and_template, 2,
     ": --pattern=- and --template=- both write to standard output; give one a file name"},
    {ErrorCode::outputs_same_file, 2,
     ": is the template's file too; give the plot a file of its own"},
    {ErrorCode::output_is_standard_output, 2,
     ": is the file standard output goes to; give it a file of its own"},
    {ErrorCode::pattern_name_empty, 2, ": give a file name, or - for standard output"},
    {ErrorCode::pattern_too_narrow, 2,
     "the can is too narrow for {0:2} MHz, so it radiates nothing to plot; use a can wider than "
     "{1:2} mm"},
    {ErrorCode::pattern_beyond_model, 2,
     "the can is {0:0} wavelengths across, beyond the radiation model's reach; no plot"},
    {ErrorCode::pattern_flare_not_modelled, 2,
     "the flare is not modelled: the moment method does not serve this flared can and the "
     "open-end model knows no flare, so there is no beam to plot"},
    {ErrorCode::dish_too_small, 2,
     ": the dish is too small: it must be at least twice the can's outer diameter, {0:1} mm "
     "or more across"},
    {ErrorCode::dish_too_small_for_flare, 2,
     ": the dish is too small: it must be at least twice the flare's outer diameter, {0:1} mm "
     "or more across"},
    {ErrorCode::dish_too_big, 2, ": the dish is too big: it must be at most {max_dish} across"},
    {ErrorCode::dish_shape_missing, 2,
     ": give the dish's shape too: --fd=RATIO, --depth=LEN or --focal=LEN"},
    {ErrorCode::dish_shape_twice, 2, ": give only one of --fd, --depth and --focal"},
    {ErrorCode::dish_missing, 2, ": the dish's shape needs its diameter too: --dish=LEN"},
    {ErrorCode::depth_without_dish, 2,
     ": a depth needs its dish too: --dish=LEN, or --offset-dish=HEIGHTxWIDTH for an offset dish"},
    {ErrorCode::ratio_not_a_number, 2, ": RATIO must be a number such as 0.4"},
    {ErrorCode::f_over_d_out_of_range, 2,
     ": that is f/D {0:2}; f/D must be from {min_f_over_d} to {max_f_over_d}"},
    {ErrorCode::f_over_d_all_but_flat, 2,
     ": that is a dish all but flat (f/D above {f_over_d_shown}); f/D must be from "
     "{min_f_over_d} to {max_f_over_d}"},
    {ErrorCode::offset_dish_not_a_size, 2,
     ": give the rim's height and width as HxW, lengths such as 600x550 or 60x55cm"},
    {ErrorCode::offset_dish_height_below_width, 2,
     ": the height is below the width; an offset dish's rim is longest from the feed arm's "
     "side to the far edge, so give that first, as HxW (a round rim is a prime-focus dish: "
     "--dish)"},
    {ErrorCode::offset_dish_depth_missing, 2,
     ": give the dish's depth too: --depth=LEN, the largest gap from a straightedge along the "
     "height to the dish"},
    {ErrorCode::offset_dish_shape_other, 2,
     ": an offset dish's shape is its depth; give --depth=LEN, not --fd or --focal"},
    {ErrorCode::offset_dish_and_dish, 2, ": --offset-dish and --dish exclude each other; give one"},
    {ErrorCode::template_name_empty, 2, ": give a file name, or - for standard output"},
    {ErrorCode::band_unknown, 2, ": the band must be {band_names} (GHz)"},
    {ErrorCode::band_and_mhz, 2,
     ": --band and --mhz exclude each other (--mhz gives the frequency itself)"},
    {ErrorCode::channels_not_a_list, 2,
     ": give channels of the band as a list or runs, such as 1-11 or 36,40,44,48"},
    {ErrorCode::channels_not_in_band, 2,
     ": {0:0} is not a {band} GHz channel; channels are {plan}"},
    {ErrorCode::channels_reversed, 2,
     ": the run {0:0}-{1:0} goes downwards; write its lower channel first"},
    {ErrorCode::channels_with_mhz, 2,
     ": --channels names channels of a band; give CHANNEL instead of --mhz"},
    {ErrorCode::probe_position_out_of_range, 2,
     ": the probe's distance from the back must be more than 0 and less than the can's length"},
    {ErrorCode::probe_length_out_of_range, 2,
     ": the probe must be longer than 0 and end before the can's axis (at most {0:2} mm here)"},
    {ErrorCode::probe_diameter_out_of_range, 2,
     ": the probe wire's diameter must be more than 0 and at most {max_probe_diameter} mm"},
    {ErrorCode::can_shorter_than_probe, 2,
     ": the can, {0:s} mm long, is shorter than its probe, whose wire reaches {1:2} mm from the "
     "back: no gain or template for it; give the can's inside length, back to open end"},
    {ErrorCode::probe_beyond_solved_can, 2,
     ": the probe, {0:s} mm from the back, reaches past the open end of the can solved, {1:2} mm "
     "long (whole half guide wavelengths, as none was given); give the can's own length with "
     "--length"},
    {ErrorCode::s1p_name_empty, 2, ": give a file name, or - for standard output"},
    {ErrorCode::s1p_and_json, 2,
     ": --s1p=- and --json both write to standard output; give --s1p a file name"},
    {ErrorCode::s1p_and_drawing, 2,
     ": --s1p=- and a drawing's - both write to standard output; give one a file name"},
    {ErrorCode::s1p_same_file, 2, ": is a drawing's file too; give the S11 file one of its own"},
    {ErrorCode::s1p_too_narrow, 2,
     "the can is too narrow for {0:2} MHz, so it has no S11 to write; use a can wider than {1:2} "
     "mm"},
    {ErrorCode::s1p_beyond_solver, 2,
     "the can needs more unknowns along its profile than the moment method's {0:0}, so it has "
     "no S11 to write"},
    {ErrorCode::s1p_probe_not_solved, 2,
     "the probe as placed is not one the moment method takes (inside the can and a wire's width "
     "clear of its back and open end, its wire at most a quarter of its length), so there is no "
     "S11 to write"},
    {ErrorCode::s1p_beyond_size, 2,
     "the can is {0:3} wavelengths across, past the {1:1} the moment method serves, so there "
     "is no S11 to write"},
    {ErrorCode::s1p_check_failed, 2,
     "the moment method's energy check does not hold on this can (it serves within {0:1} %), "
     "so there is no S11 to write"},
    {ErrorCode::s1p_hardly_couples, 2,
     "this probe hardly couples to the can, so there is no S11 to write"},
    {ErrorCode::s1p_not_predicted, 2,
     "the match is not predicted this near the TE11 cutoff, so there is no S11 to write; "
     "measure the match"},
    {ErrorCode::s1p_sweep_unserved, 2,
     "at {0:1} MHz the sweep leaves what the moment method serves, so there is no S11 to "
     "write"},
    {ErrorCode::channel_not_a_number, 2,
     ": CHANNEL must be a whole channel number, such as {example_channels}"},
    {ErrorCode::channel_not_in_band, 2, " is not a {band} GHz channel; channels are {plan}"},
    {ErrorCode::channel_not_in_default_bands, 2, " is not a {default_bands}"},
    {ErrorCode::option_needs_value, 2, " needs a value; see 'cwcalc --help'"},
    {ErrorCode::option_unknown, 2, ": unknown option; see 'cwcalc --help'"},
    {ErrorCode::option_unknown_near, 2, ": unknown option; did you mean {nearest}?"},
    {ErrorCode::option_ambiguous, 2, ": ambiguous option; did you mean {nearest}?"},
    {ErrorCode::option_unknown_letter, 2, ": unknown option; see 'cwcalc --help'"},
    {ErrorCode::option_takes_no_value, 2, ": this option takes no value"},
    {ErrorCode::missing_diameter, 2, "missing DIAMETER; see 'cwcalc --help'"},
    {ErrorCode::missing_channel, 2, "missing CHANNEL after the diameter (or give --mhz=F)"},
    {ErrorCode::extra_argument, 2,
     ": one argument too many: the options form takes DIAMETER and CHANNEL"},
    {ErrorCode::extra_argument_with_mhz, 2,
     ": one argument too many: with --mhz only DIAMETER follows"},
    {ErrorCode::list_channels_argument, 2,
     ": --list-channels takes no argument; --band=BAND lists one band"},
    {ErrorCode::template_too_narrow, 2,
     "the can is too narrow for {0:2} MHz, so there is no hole to drill; use a can wider than "
     "{1:2} mm"},
    {ErrorCode::template_hole_too_far, 2,
     "the probe stands {0:2} mm from the back, more than the {1:1} mm a template page shows; the "
     "can is close to its cutoff: use a wider can"},
    {ErrorCode::template_page_too_short, 2,
     "the probe is {0:1} mm from the back: longer than the page, which shows at most {1:1} mm; "
     "mark it with a tape measure"},
    {ErrorCode::template_hole_too_wide, 2,
     "a hole of {0:1} mm is wider than half the can ({1:2} mm inner diameter); use a smaller "
     "socket"},
    {ErrorCode::template_hole_past_back, 2,
     "a hole of {0:1} mm would run past the back of the can: its centre is only {1:2} mm from the "
     "back; use a smaller socket"},
    {ErrorCode::output_not_written, 1, "cannot write the output: {reason}"},
    {ErrorCode::template_not_written, 1, ": cannot write the template: {reason}"},
    {ErrorCode::template_is_directory, 1, ": is a directory"},
    {ErrorCode::pattern_not_written, 1, ": cannot write the polar plot: {reason}"},
    {ErrorCode::pattern_is_directory, 1, ": is a directory"},
    {ErrorCode::s1p_not_written, 1, ": cannot write the S11 file: {reason}"},
    {ErrorCode::s1p_is_directory, 1, ": is a directory"},
}};

// A row left out shifts every row after it (and leaves a row of code none at
// the end); one too many does not compile. So each code has its own row,
// where it stands, and nothing falls back to another row.
constexpr bool each_row_at_its_code() {
    // NOLINTNEXTLINE(readability-use-anyofallof): std::all_of is constexpr from C++20 on
    for (std::size_t i = 0; i < WORDINGS.size(); ++i) {
        if (WORDINGS[i].code != static_cast<ErrorCode>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(each_row_at_its_code(), "row i of WORDINGS words error code i");

// Only none ends a run with status 0: a refusal is 2, a failed write 1.
constexpr bool only_none_succeeds() {
    // NOLINTNEXTLINE(readability-use-anyofallof): std::all_of is constexpr from C++20 on
    for (const Wording& w : WORDINGS) {
        // cppcheck-suppress useStlAlgorithm
        if ((w.code == ErrorCode::none) != (w.status == 0) || w.status < 0 || w.status > 2) {
            return false;
        }
    }
    return true;
}
static_assert(only_none_succeeds(), "every failure exits 1 or 2");

const Wording& wording(ErrorCode code) { return WORDINGS[static_cast<std::size_t>(code)]; }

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

// "{0:2}": figures[0] with 2 decimals, "{0:s}" with the fewest decimals that
// read back as it (a length as given); false for any other marker.
bool put_figure(Sink& err, const Error& error, const Marker& marker) {
    if (marker.length != 3 || (marker.name[0] != '0' && marker.name[0] != '1') ||
        marker.name[1] != ':' ||
        (marker.name[2] != 's' && (marker.name[2] < '0' || marker.name[2] > '9'))) {
        return false;
    }
    const double figure = error.figures[marker.name[0] == '1' ? 1 : 0];
    if (marker.name[2] == 's') {
        put_mhz(err, figure);
    } else {
        put(err, "%.*f", marker.name[2] - '0', figure);
    }
    return true;
}

// Writes what the marker stands for in the error's words.
void put_marker(Sink& err, const Error& error, const Marker& marker) {
    if (put_figure(err, error, marker) || put_limit(err, marker)) {
        return;
    }
    if (is_marker(marker, "suggestion")) {
        put_quoted(err, error.text.data());
    } else if (is_marker(marker, "nearest")) {
        put(err, "%s", error.nearest.data());
    } else if (is_marker(marker, "reason")) {
        put(err, "%s", error.reason);
    } else if (is_marker(marker, "band")) {
        put(err, "%s", band_name(error.band));
    } else if (is_marker(marker, "plan")) {
        put_plan(err, error.band);
    } else if (is_marker(marker, "band_names")) {
        put_band_names(err);
    } else if (is_marker(marker, "example_channels")) {
        for (std::size_t i = 0; i < BANDS_WITHOUT_NAME.size(); ++i) {
            put(err, "%s%d", i == 0 ? "" : " or ",
                band_plan(BANDS_WITHOUT_NAME[i]).suggested_channel);
        }
    } else if (is_marker(marker, "default_bands")) {
        put_default_bands(err);
    } else {
        put_unknown_marker(err, marker);
    }
}

// A number in the shortest plain form: rounded to the decimals given,
// trailing zeros dropped ("76", "76.2"); inf and nan as words.
void put_plain_number(Sink& err, double value, int decimals) {
    constexpr double SHOWN_IN_FULL = 1e15;
    if (!(std::fabs(value) < SHOWN_IN_FULL)) {
        put(err, "%g", value);
        return;
    }
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    const char* point = find_byte(text.data(), '.');
    if (point == nullptr) {
        put(err, "%s", text.data());
        return;
    }
    std::size_t length = std::strlen(text.data());
    while (text[length - 1] == '0') {
        --length;
    }
    if (text[length - 1] == '.') {
        --length;
    }
    put(err, "%.*s", static_cast<int>(length), text.data());
}

}  // namespace

int exit_status(ErrorCode code) { return wording(code).status; }

void print_error(Sink& err, const Error& error) {
    put(err, "cwcalc: ");
    if (error.option[0] != '\0') {
        put(err, "--%s=", error.option);
    }
    if (error.subject != nullptr) {
        put_quoted(err, error.subject);
    } else if (error.text[0] != '\0') {
        put_quoted(err, error.text.data());
    }
    for (const char* words = &wording(error.code).words[0]; words != nullptr;) {
        const Marker marker = put_up_to_marker(err, words);
        if (marker.name == nullptr) {
            break;
        }
        put_marker(err, error, marker);
        words = marker.after;
    }
    put(err, "\n");
}

void print_classic_notes(Sink& err, const ClassicNotes& notes) {
    const std::array<const ScanNote*, 2> both{&notes.diameter, &notes.channel};
    const char* joint = "cwcalc: ";
    for (const ScanNote* note : both) {
        if (note->text == nullptr) {
            continue;
        }
        const bool diameter = note == &notes.diameter;
        put(err, "%sread ", joint);
        put_quoted(err, note->text);
        put(err, diameter ? " as " : " as channel ");
        // Six decimals, as the classic report prints the diameter.
        put_plain_number(err, note->read, 6);
        put(err, "%s: ", diameter ? " mm" : "");
        if (note->meant) {
            put(err, "write ");
            put_plain_number(err, *note->meant, 6);
        } else if (diameter) {
            put(err, "write the diameter in mm as one decimal number, such as 76.2");
        } else {
            put(err, "write the channel in decimal digits alone, such as 6 or 36");
        }
        joint = "; ";
    }
    if (joint[0] == ';') {
        put(err, "\n");
    }
}

void print_s1p_written(Sink& err, const char* path, std::size_t points, double low_mhz,
                       double high_mhz) {
    put(err, "cwcalc: wrote ");
    put_quoted(err, path);
    // To the file's four decimals of a MHz.
    put(err, ": S11 at %u frequencies from ", static_cast<unsigned>(points));
    put_plain_number(err, low_mhz, 4);
    put(err, " to ");
    put_plain_number(err, high_mhz, 4);
    put(err, " MHz\n");
}

}  // namespace cwcalc
