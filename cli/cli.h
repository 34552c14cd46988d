// The command-line front end: argument scans, the report and the driver.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace cwcalc {

// The diameter in mm read from the number that begins the text, after
// leading white space: sign, decimal digits with at most one point, then an
// optional exponent; the rest of the text is ignored. Too large a magnitude
// gives ±inf, too small ±0. Empty (no value) when the text does not begin
// with a number; inf, nan and hexadecimal forms are not numbers here.
std::optional<double> scan_diameter_mm(const char* text);

// The channel number read from the sign and decimal digits that begin the
// text, after leading white space, wrapped modulo 2^32 into 32 bits; the
// rest is ignored. Empty when no digit is found there.
std::optional<std::int32_t> scan_channel(const char* text);

// Distance in mm from the probe to the closed back of the can: a quarter of
// the guide wavelength at the frequency; NaN below cutoff.
double probe_pos_mm(double frequency_mhz, double cutoff_mhz);

// Writes the report for the can and the channel (frequency_mhz from the
// channel plan, never 0.0) to out.
void print_report(std::FILE* out, double diameter_mm, std::int32_t channel, double frequency_mhz);

// Runs one invocation on its argument vector, writing all text to out.
// Returns the exit status: 0 after a report, 1 after the usage text, an
// unknown channel, or a failed write.
int run_cwcalc(int argc, const char* const* argv, std::FILE* out);

}  // namespace cwcalc
