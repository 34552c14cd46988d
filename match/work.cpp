// The work the searches and sweeps take, in millions of instructions by the
// solver's estimates, from the unknowns of the can at each frequency: a
// match at one frequency, one probe for a set, a model of the band and one
// sweep point.
#include <array>

#include "match/match.h"
#include "match/search.h"

namespace cwcalc {
namespace {

// The full wire's most nodes, for the estimates of work.
constexpr int WIRE_NODES = MAX_PROBE_SEGMENTS;

}  // namespace

// The work of one solve at frequency_mhz (the can prepared, one probe in
// it), millions of instructions; 0 beyond the size limit.
double solve_work_mi(const CanShape& shape, double frequency_mhz) {
    const int n = unknowns_of(shape, frequency_mhz);
    return n > MAX_UNKNOWNS ? 0.0 : prepare_work_mi(n) + drive_work_mi(n, WIRE_NODES);
}

// The work of one model of the band: each of its frequencies prepared and
// three probes solved there.
double band_work_mi(const CanShape& shape, const std::array<double, 3>& band) {
    double work = 0.0;
    for (const double f : band) {
        const int n = unknowns_of(shape, f);
        work += n > MAX_UNKNOWNS ? 0.0 : prepare_work_mi(n) + 3.0 * drive_work_mi(n, WIRE_NODES);
    }
    return work;
}

double match_work_mi(const CanShape& shape, double frequency_mhz) {
    const int n = unknowns_of(shape, frequency_mhz);
    return n > MAX_UNKNOWNS
               ? 0.0
               : prepare_work_mi(n) + TYPICAL_SEARCH_DRIVES * drive_work_mi(n, WIRE_NODES);
}

ChannelSpan channel_span(const CanShape& shape, const double* frequencies_mhz, int count) {
    double low = frequencies_mhz[0];
    double high = frequencies_mhz[0];
    double work = 0.0;
    for (int f = 0; f < count; ++f) {
        low = frequencies_mhz[f] < low ? frequencies_mhz[f] : low;
        high = frequencies_mhz[f] > high ? frequencies_mhz[f] : high;
        work += solve_work_mi(shape, frequencies_mhz[f]);
    }
    return {low, (low + high) / 2.0, high, work};
}

double match_over_work_mi(const CanShape& shape, const double* frequencies_mhz, int count) {
    const ChannelSpan span = channel_span(shape, frequencies_mhz, count);
    return span.solves_mi + match_work_mi(shape, span.middle_mhz) +
           band_work_mi(shape, {span.low_mhz, span.middle_mhz, span.high_mhz});
}

double sweep_point_work_mi(const CanShape& shape, double mesh_mhz) {
    const int n = unknowns_of(shape, mesh_mhz);
    if (n < 1 || n > MAX_UNKNOWNS) {
        return 0.0;
    }
    return prepare_work_mi(n) + drive_work_mi(n, MAX_PROBE_SEGMENTS);
}

}  // namespace cwcalc
