// The classic report: the can, the channel, the mode cutoffs, the
// wavelengths, the two quarter-wave distances that place and size the probe,
// and the probe position across the band.
#include <cstdio>

#include "cli/format.h"
#include "cli/outputs.h"

namespace cwcalc {

// Prints figures already worked out in the design and computes none itself. Labels and formats
// match those in bench/reference_report.c for a channel request, so a change here needs the same
// change there for the outputs to agree.
void print_can_lines(std::FILE* out, const Design& design) {
    const CanFigures& can = design.can;
    std::fprintf(out, "Waveguide diameter: %lf mm (%lf in)\n", can.diameter_mm, can.diameter_in);
    // A design made from a bare frequency has no channel number to print, so the line changes its
    // label and shows the full decimals instead of whole MHz.
    if (design.channel) {
        std::fprintf(out, "Channel: %d (%4.0lf MHz)\n", design.channel->number, can.frequency_mhz);
    } else {
        std::fprintf(out, "Frequency: %lf MHz\n", can.frequency_mhz);
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "TE11 Cutoff (MHz): %lf\n", can.te11_cutoff_mhz);
    std::fprintf(out, "TM01 Cutoff (MHz): %lf\n", can.tm01_cutoff_mhz);
    // The values derived from the guide wavelength pass through shown, while the cutoffs and the
    // operating wavelength are printed directly.
    std::fprintf(out, "Guide Wavelength (mm): %lf (%lf in)\n", shown(can.guide_wavelength_mm),
                 shown(can.guide_wavelength_in));
    std::fprintf(out, "Operating wavelength (mm): %lf (%lf in)\n", can.operating_wavelength_mm,
                 can.operating_wavelength_in);
    std::fprintf(out, "\n");
    std::fprintf(out, "1/4 Guide Wavelength (probe to back) (mm): %lf (%lf in)\n",
                 shown(can.probe_to_back_mm), shown(can.probe_to_back_in));
    std::fprintf(out, "Probe Length (mm): %lf (%lf in)\n", can.probe_length_mm,
                 can.probe_length_in);
}

void print_classic_report(std::FILE* out, const Design& design) {
    print_can_lines(out, design);
    std::fprintf(out, "\n");
    // Only the first position_count entries are read, in stored order.
    for (std::size_t i = 0; i < design.position_count; ++i) {
        const BandPosition& position = design.positions[i];
        std::fprintf(out, "probe pos (Ch%d): %lf\n", position.channel,
                     shown(position.probe_to_back_mm));
    }
    // The channel must be tested first, because reading the band of an empty optional is
    // undefined. The line names channels 1 and 11, which the classic 5 GHz list does not have.
    if (design.channel && design.channel->band == Band::ghz_2_4) {
        std::fprintf(out, "difference between Ch1-Ch11 (mm): %lf\n",
                     shown(design.classic_spread_mm));
    }
}

}  // namespace cwcalc
