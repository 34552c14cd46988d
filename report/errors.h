// Every way a run can fail, as a value: the code, the pieces its sentence
// needs, its words and its exit status. The argument readers (cli/) and the
// template's check (report/) make these; only the driver prints one.
#pragma once

#include <array>
#include <cstddef>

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
    dish_too_small,
    dish_too_big,
    dish_shape_missing,
    dish_shape_twice,
    dish_missing,
    ratio_not_a_number,
    f_over_d_out_of_range,
    f_over_d_all_but_flat,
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
    s1p_name_empty,
    s1p_and_json,
    s1p_and_drawing,
    s1p_same_file,
    s1p_too_narrow,
    s1p_beyond_solver,
    s1p_probe_not_solved,
    channel_not_a_number,
    channel_not_in_band,
    channel_not_in_default_bands,
    option_needs_value,
    option_unknown,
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
    Band band = Band::ghz_2_4;        // channel_not_in_band
    std::array<double, 2> figures{};  // the template's: MHz and mm, as the sentence says
    const char* reason = "";          // a failed write: the system's words for why
};

// The exit status that ends a run with the error: 2 for a refusal, 1 for a
// failed write, 0 for none.
int exit_status(ErrorCode code);

// Writes the error as one line beginning "cwcalc: ", user text quoted.
void print_error(Sink& err, const Error& error);

}  // namespace cwcalc
