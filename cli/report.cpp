// The report: the can, the channel, the mode cutoffs, the wavelengths, the
// two quarter-wave distances that place and size the probe, and the probe
// position across the band.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "channels.h"
#include "cli.h"
#include "waveguide.h"

namespace cwcalc {
namespace {

// The sign of a NaN carries no meaning and depends on the processor (the
// square root of a negative number gives -nan on x86, nan on ARM), so every
// NaN is printed without it and a too-narrow can reads the same everywhere.
// Only values derived from the guide wavelength can be NaN.
double shown(double value) { return std::isnan(value) ? std::fabs(value) : value; }

void print_2g4_block(std::FILE* out, double te11_mhz) {
    std::fprintf(out, "\nprobe pos (Ch1): %lf\n", shown(probe_pos_mm(bg_channel_mhz[1], te11_mhz)));
    std::fprintf(out, "probe pos (Ch11): %lf\n", shown(probe_pos_mm(bg_channel_mhz[11], te11_mhz)));
    std::fprintf(out, "probe pos (Ch14): %lf\n", shown(probe_pos_mm(bg_channel_mhz[14], te11_mhz)));
    // The guide wavelengths are subtracted in inches, then converted.
    const double difference_in = guide_wavelength_in(bg_channel_mhz[1], te11_mhz) -
                                 guide_wavelength_in(bg_channel_mhz[11], te11_mhz);
    std::fprintf(out, "difference between Ch1-Ch11 (mm): %lf\n",
                 shown(difference_in * MM_PER_INCH / 4.0));
}

void print_5g_block(std::FILE* out, double te11_mhz) {
    std::fprintf(out, "\n");
    for (const ChannelEntry& entry : a_channels) {
        if (entry.channel == 0) {
            break;
        }
        std::fprintf(out, "probe pos (Ch%d): %lf\n", entry.channel,
                     shown(probe_pos_mm(entry.mhz, te11_mhz)));
    }
}

}  // namespace

double probe_pos_mm(double frequency_mhz, double cutoff_mhz) {
    return guide_wavelength_in(frequency_mhz, cutoff_mhz) * MM_PER_INCH / 4.0;
}

void print_report(std::FILE* out, double diameter_mm, std::int32_t channel, double frequency_mhz) {
    const double diameter_in = diameter_mm / MM_PER_INCH;
    const double te11_mhz = te11_cutoff_mhz(diameter_in);
    const double tm01_mhz = tm01_cutoff_mhz(diameter_in);
    const double guide_in = guide_wavelength_in(frequency_mhz, te11_mhz);
    const double operating_mm = operating_wavelength_mm(frequency_mhz);

    std::fprintf(out, "Waveguide diameter: %lf mm (%lf in)\n", diameter_mm, diameter_in);
    std::fprintf(out, "Channel: %d (%4.0lf MHz)\n", channel, frequency_mhz);
    std::fprintf(out, "\n");
    std::fprintf(out, "TE11 Cutoff (MHz): %lf\n", te11_mhz);
    std::fprintf(out, "TM01 Cutoff (MHz): %lf\n", tm01_mhz);
    std::fprintf(out, "Guide Wavelength (mm): %lf (%lf in)\n", shown(guide_in * MM_PER_INCH),
                 shown(guide_in));
    std::fprintf(out, "Operating wavelength (mm): %lf (%lf in)\n", operating_mm,
                 operating_mm / MM_PER_INCH);
    std::fprintf(out, "\n");
    // The probe sits a quarter guide wavelength from the closed back, and is
    // a quarter free-space wavelength long.
    std::fprintf(out, "1/4 Guide Wavelength (probe to back) (mm): %lf (%lf in)\n",
                 shown(guide_in / 4.0 * MM_PER_INCH), shown(guide_in / 4.0));
    std::fprintf(out, "Probe Length (mm): %lf (%lf in)\n", operating_mm / 4.0,
                 operating_mm / MM_PER_INCH / 4.0);

    // Only channels 1 to 14 reach here below 15.
    if (channel < 15) {
        print_2g4_block(out, te11_mhz);
    } else {
        print_5g_block(out, te11_mhz);
    }
}

}  // namespace cwcalc
