// Every way a run can fail, as a value: the code, the pieces its sentence
// needs, its words and its exit status. The argument readers (cli/) and the
// template's check (report/) make these; only the driver prints one. Also
// the notes a run that does not fail writes on standard error.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "channels/channels.h"
#include "report/sink.h"

namespace cwcalc {

// Every way a run can fail; print_error words each, exit_status gives its
// status.
enum class ErrorCode {
    none,
    // The options form's arguments (status 2).
    negative_number,
    diameter_not_a_number,
    length_not_a_number,
    write_instead,
    exponent,
    unit_unknown,
    diameter_out_of_range,
    inner_out_of_range,
    wall_out_of_range,
    tolerance_out_of_range,
    length_out_of_range,
    flare_not_a_size,
    flare_mouth_too_narrow,
    flare_length_out_of_range,
    diameter_and_outer,
    outer_and_circumference,
    frequency_not_a_number,
    frequency_out_of_range,
    hole_out_of_range,
    hole_without_template,
    back_inset_out_of_range,
    back_inset_without_template,
    template_and_json,
    pattern_and_json,
    pattern_and_template,
    outputs_same_file,
    output_is_standard_output,
    pattern_name_empty,
    pattern_too_narrow,
    pattern_beyond_model,
    pattern_flare_not_modelled,
    dish_too_small,
    dish_too_small_for_flare,
    dish_too_big,
    dish_shape_missing,
    dish_shape_twice,
    dish_missing,
    depth_without_dish,
    ratio_not_a_number,
    f_over_d_out_of_range,
    f_over_d_all_but_flat,
    offset_dish_not_a_size,
    offset_dish_height_below_width,
    offset_dish_depth_missing,
    offset_dish_shape_other,
    offset_dish_and_dish,
    template_name_empty,
    band_unknown,
    band_and_mhz,
    channels_not_a_list,
    channels_not_in_band,
    channels_reversed,
    channels_with_mhz,
    probe_position_out_of_range,
    probe_length_out_of_range,
    probe_diameter_out_of_range,
    can_shorter_than_probe,
    probe_beyond_solved_can,
    s1p_name_empty,
    s1p_and_json,
    s1p_and_drawing,
    s1p_same_file,
    s1p_too_narrow,
    s1p_beyond_solver,
    s1p_probe_not_solved,
    s1p_beyond_size,
    s1p_check_failed,
    s1p_hardly_couples,
    s1p_not_predicted,
    s1p_sweep_unserved,
    channel_not_a_number,
    channel_not_in_band,
    channel_not_in_default_bands,
    option_needs_value,
    option_unknown,
    option_unknown_near,
    option_ambiguous,
    option_unknown_letter,
    option_takes_no_value,
    missing_diameter,
    missing_channel,
    extra_argument,
    extra_argument_with_mhz,
    list_channels_argument,
    // A template that one page cannot show (status 2).
    template_too_narrow,
    template_hole_too_far,
    template_page_too_short,
    template_hole_too_wide,
    template_hole_past_back,
    // Output that could not be written (status 1).
    output_not_written,
    template_not_written,
    template_is_directory,
    pattern_not_written,
    pattern_is_directory,
    s1p_not_written,
    s1p_is_directory,
    count,  // not a code: the number of codes, for the table of words
};

// Room for the words an error makes up itself (Error::text), NUL included.
inline constexpr std::size_t ERROR_TEXT_BYTES = 64;

// Room for the options an unknown one may have meant (Error::nearest):
// four of the longest names, NUL included.
inline constexpr std::size_t NEAREST_BYTES = 96;

// A failure and the pieces its sentence needs.
struct Error {
    ErrorCode code = ErrorCode::none;
    const char* option = "";        // the option given the subject, without dashes ("mhz"),
                                    // "" for none: a refusal writes "--mhz=" before it
    const char* subject = nullptr;  // the user's text the message repeats, or none
    // Words the refusal made up itself, kept in the error so that they live
    // as long as it does: what to type instead (write_instead), or the
    // option as the message shows it when no argument holds it so ("--band"
    // for a missing value, "-é" for an unknown letter), shown as the subject
    // when there is none.
    std::array<char, ERROR_TEXT_BYTES> text{};
    // The options the user may have meant, as the message names them:
    // "--check", "--depth or --dish" (option_unknown_near, option_ambiguous).
    std::array<char, NEAREST_BYTES> nearest{};
    Band band = Band::ghz_2_4;        // channel_not_in_band
    std::array<double, 2> figures{};  // the template's: MHz and mm, as the sentence says
    const char* reason = "";          // a failed write: the system's words for why
};

// The exit status that ends a run with the error: 2 for a refusal, 1 for a
// failed write, 0 for none.
int exit_status(ErrorCode code);

// Writes the error as one line beginning "cwcalc: ", user text quoted.
void print_error(Sink& err, const Error& error);

// --- Notes: what a run that does not fail tells its user on standard error ---

// A classic argument that the scan did not read to its end: the text as
// typed, the number it was read as, and the number it most likely means.
struct ScanNote {
    const char* text = nullptr;  // the argument; nullptr when it was read whole
    double read = 0.0;           // the diameter in mm, or the channel
    // The number to write instead (76.2 for "76,2"); none where no one
    // number can be offered, and the note then says how a number is written.
    std::optional<double> meant;
};

// The notes on the classic form's two arguments.
struct ClassicNotes {
    ScanNote diameter;
    ScanNote channel;
};

// Writes one line for the arguments read only in part, such as
// "cwcalc: read 76,2 as 76 mm: write 76.2", user text quoted; nothing when
// both were read whole.
void print_classic_notes(Sink& err, const ClassicNotes& notes);

// Writes the line that says what the S11 file holds: its name, its number
// of frequencies and their range in MHz (the sweep's first and last).
void print_s1p_written(Sink& err, const char* path, std::size_t points, double low_mhz,
                       double high_mhz);

}  // namespace cwcalc
