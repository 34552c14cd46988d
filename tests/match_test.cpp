// The probe's match against figures found without the search: the model's
// own S11 at probes placed by hand around what the search returns and on a
// plain grid over the whole range it searches, the can swept in diameter
// to see the answer follow it, and the S11 sweep's phase from point to
// point.
#include "match/match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "design/design.h"
#include "solver/solver.h"

namespace {

using cwcalc::CanShape;
using cwcalc::Complex;
using cwcalc::ProbeMatch;
using cwcalc::SolverWorkspace;

constexpr double C_MM_MHZ = 299792.458;
constexpr double CHI_11 = 1.8411837813406593;

double wavelength_mm(double mhz) { return C_MM_MHZ / mhz; }

double guide_wavelength_mm(double diameter_mm, double mhz) {
    const double cutoff = CHI_11 * C_MM_MHZ / (M_PI * diameter_mm);
    return wavelength_mm(mhz) / std::sqrt(1.0 - (cutoff / mhz) * (cutoff / mhz));
}

// The workspace is megabytes: on the heap of the test, never its stack.
std::unique_ptr<SolverWorkspace> workspace() { return std::make_unique<SolverWorkspace>(); }

// S11 of a probe in the can prepared in ws, by the full model; +inf where
// it does not solve.
double s11_at(SolverWorkspace& ws, double z_mm, double h_mm) {
    const Complex zin = cwcalc::probe_impedance_ohm(ws, {z_mm, h_mm, 1.0});
    return zin.re == zin.re ? cwcalc::s11_db_of(zin) : INFINITY;
}

// The eight probes half a millimetre from (z, h) in position, length or
// both.
std::vector<std::array<double, 2>> neighbours(double z, double h) {
    std::vector<std::array<double, 2>> out;
    for (const double dz : {-0.5, 0.0, 0.5}) {
        for (const double dh : {-0.5, 0.0, 0.5}) {
            if (dz != 0.0 || dh != 0.0) {
                out.push_back({z + dz, h + dh});
            }
        }
    }
    return out;
}

struct MatchCase {
    double diameter_mm;
    double wall_mm;
    double length_mm;
    double mhz;
};

// A 2.4 GHz can with exact matches, one with a curve of probes all near
// -20 dB and none deeper (5 GHz), a 6 GHz can near its cutoff.
const MatchCase MATCH_CASES[] = {
    {90.0, 0.25, 200.0, 2437.0},
    {85.0, 0.25, 200.0, 2437.0},
    {41.0, 0.25, 180.0, 5825.0},
    {32.0, 3.0, 144.0, 7115.0},
};

TEST(Match, IsALocalOptimumOfTheModel) {
    // No probe half a millimetre away is better by more than 0.1 dB, for
    // the match and for the second one where there is one.
    auto ws = workspace();
    for (const MatchCase& c : MATCH_CASES) {
        const CanShape can{c.diameter_mm, c.wall_mm, c.length_mm};
        const ProbeMatch m = cwcalc::match_probe(*ws, can, 1.0, c.mhz);
        ASSERT_TRUE(m.found) << c.diameter_mm;
        ASSERT_TRUE(cwcalc::prepare_can(*ws, can, c.mhz));
        EXPECT_NEAR(s11_at(*ws, m.to_back_mm, m.length_mm), m.s11_db, 1e-9);
        for (const auto& p : neighbours(m.to_back_mm, m.length_mm)) {
            EXPECT_GE(s11_at(*ws, p[0], p[1]), m.s11_db - 0.1)
                << c.diameter_mm << " mm at " << p[0] << ", " << p[1];
        }
        if (m.other_found) {
            EXPECT_NEAR(s11_at(*ws, m.other_to_back_mm, m.other_length_mm), m.other_s11_db, 1e-9);
            for (const auto& p : neighbours(m.other_to_back_mm, m.other_length_mm)) {
                EXPECT_GE(s11_at(*ws, p[0], p[1]), m.other_s11_db - 0.1)
                    << c.diameter_mm << " mm, the other, at " << p[0] << ", " << p[1];
            }
        }
    }
}

TEST(Match, IsTheGoodMatchNearestTheQuarterGuideOnAPlainGrid) {
    // Every probe of a grid over the searched range (2 mm by 1 mm) solved:
    // the match is as good as the grid's best allows (within 1 dB of it or
    // below -20 dB), and no good minimum of the grid (a probe better than
    // its eight neighbours) lies nearer the quarter guide wavelength than
    // the match by more than the grid's step.
    auto ws = workspace();
    for (const MatchCase& c : {MATCH_CASES[0], MATCH_CASES[1]}) {
        const CanShape can{c.diameter_mm, c.wall_mm, c.length_mm};
        const ProbeMatch m = cwcalc::match_probe(*ws, can, 1.0, c.mhz);
        ASSERT_TRUE(m.found);
        ASSERT_TRUE(cwcalc::prepare_can(*ws, can, c.mhz));
        const double lambda = wavelength_mm(c.mhz);
        const double guide = guide_wavelength_mm(c.diameter_mm, c.mhz);
        const double quarter = guide / 4.0;
        constexpr double Z_STEP_MM = 2.0;
        const auto columns = static_cast<int>(0.30 * guide / Z_STEP_MM) + 1;
        const auto rows = static_cast<int>(0.20 * lambda) + 1;
        std::vector<double> grid(static_cast<std::size_t>(columns * rows));
        const auto at = [&](int i, int j) -> double& {
            return grid[static_cast<std::size_t>(i * rows + j)];
        };
        double best = INFINITY;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                at(i, j) = s11_at(*ws, 0.12 * guide + Z_STEP_MM * i, 0.15 * lambda + j);
                best = std::fmin(best, at(i, j));
            }
        }
        EXPECT_TRUE(m.s11_db <= best + 1.0 || m.s11_db <= -20.0) << m.s11_db << " " << best;
        int minima = 0;
        for (int i = 1; i + 1 < columns; ++i) {
            for (int j = 1; j + 1 < rows; ++j) {
                bool lowest = at(i, j) <= -20.0 || at(i, j) <= best + 1.0;
                for (int di = -1; di <= 1 && lowest; ++di) {
                    for (int dj = -1; dj <= 1; ++dj) {
                        lowest = lowest && ((di == 0 && dj == 0) || at(i, j) < at(i + di, j + dj));
                    }
                }
                if (!lowest) {
                    continue;
                }
                ++minima;
                const double z = 0.12 * guide + Z_STEP_MM * i;
                EXPECT_GE(std::fabs(z - quarter), std::fabs(m.to_back_mm - quarter) - Z_STEP_MM)
                    << c.diameter_mm << " mm: a good minimum at " << z << " mm (S11 " << at(i, j)
                    << " dB) nearer the quarter guide than " << m.to_back_mm;
            }
        }
        EXPECT_GE(minima, 1) << c.diameter_mm;
    }
}

// The match is found to MATCH_TOLERANCE_MM where the model has an exact
// match (the 90 mm can, S11 below -60 dB): on a grid of 0.01 mm steps
// 0.15 mm either side of it in position and in length, the best probe is
// within the tolerance of the match.
TEST(Match, IsFoundToItsTolerance) {
    auto ws = workspace();
    for (const MatchCase& c : {MATCH_CASES[0]}) {
        const CanShape can{c.diameter_mm, c.wall_mm, c.length_mm};
        const ProbeMatch m = cwcalc::match_probe(*ws, can, 1.0, c.mhz);
        ASSERT_TRUE(m.found) << c.diameter_mm;
        ASSERT_TRUE(cwcalc::prepare_can(*ws, can, c.mhz));
        double best = INFINITY;
        double best_z = 0.0;
        double best_h = 0.0;
        for (int i = -15; i <= 15; ++i) {
            for (int j = -15; j <= 15; ++j) {
                const double z = m.to_back_mm + 0.01 * i;
                const double h = m.length_mm + 0.01 * j;
                const double s11 = s11_at(*ws, z, h);
                if (s11 < best) {
                    best = s11;
                    best_z = z;
                    best_h = h;
                }
            }
        }
        EXPECT_LE(std::fabs(best_z - m.to_back_mm), cwcalc::MATCH_TOLERANCE_MM) << c.diameter_mm;
        EXPECT_LE(std::fabs(best_h - m.length_mm), cwcalc::MATCH_TOLERANCE_MM) << c.diameter_mm;
    }
}

// The length the report solves where --length gives none: whole TE11
// half guide wavelengths, checked here against the guide wavelength.
double unstated_length_mm(double diameter_mm, double mhz) {
    const cwcalc::CanFigures f = cwcalc::can_figures(diameter_mm, mhz);
    const double length_mm = cwcalc::half_wave_length_mm(f, cwcalc::can_length(f, 0.0));
    const double half_waves = length_mm / (guide_wavelength_mm(diameter_mm, mhz) / 2.0);
    EXPECT_NEAR(half_waves, std::round(half_waves), 1e-5) << diameter_mm << " mm, " << mhz;
    return length_mm;
}

TEST(Match, FollowsTheCanAsItWidens) {
    // 85 to 95 mm in 0.5 mm steps on channels 1, 6 and 11, 200 mm long and
    // as long as the report solves a can whose length is not given (two
    // then three half guide wavelengths; past TM01's cutoff from 94.5 mm on
    // channel 6 and 93.5 mm on channel 11): no step
    // moves the matched position by more than 3 mm or its length by more
    // than 1 mm, unless both steps give a second, separate match.
    auto ws = workspace();
    for (const bool given : {true, false}) {
        for (const double mhz : {2412.0, 2437.0, 2462.0}) {
            ProbeMatch last{};
            for (int i = 0; i <= 20; ++i) {
                const double diameter = 85.0 + 0.5 * i;
                const double length = given ? 200.0 : unstated_length_mm(diameter, mhz);
                const ProbeMatch m = cwcalc::match_probe(*ws, {diameter, 0.25, length}, 1.0, mhz);
                ASSERT_TRUE(m.found) << mhz << " MHz, " << diameter << " mm";
                EXPECT_TRUE(m.s11_db <= -20.0) << mhz << " MHz, " << diameter << " mm";
                if (i > 0) {
                    const double dz = std::fabs(m.to_back_mm - last.to_back_mm);
                    const double dh = std::fabs(m.length_mm - last.length_mm);
                    const bool smooth = dz <= 3.0 && dh <= 1.0;
                    EXPECT_TRUE(smooth || (m.other_found && last.other_found))
                        << mhz << " MHz, " << diameter << " mm, " << length
                        << " mm long: " << last.to_back_mm << " -> " << m.to_back_mm << ", "
                        << last.length_mm << " -> " << m.length_mm;
                }
                last = m;
            }
        }
    }
}

TEST(Match, OneProbeForTheChannelsIsAsGoodAsAPlainGridsBest) {
    // Channels 1 to 11 of a 200 mm can: every probe of a grid over the
    // searched range (4 mm by 2 mm) solved at each channel; the plan's
    // worst S11 is no worse than the best worst S11 of the grid (measured:
    // -34.9 against -31.3 dB at 90 mm, -14.6 against -13.8 dB at 100 mm).
    auto ws = workspace();
    const std::vector<double> mhz{2412.0, 2417.0, 2422.0, 2427.0, 2432.0, 2437.0,
                                  2442.0, 2447.0, 2452.0, 2457.0, 2462.0};
    for (const double diameter : {90.0, 100.0}) {
        const CanShape can{diameter, 3.0, 200.0};
        std::vector<double> s11(mhz.size());
        const ProbeMatch plan = cwcalc::match_probe_over(*ws, can, 1.0, mhz.data(),
                                                         static_cast<int>(mhz.size()), s11.data());
        ASSERT_TRUE(plan.found) << diameter;
        const double lambda = wavelength_mm(2437.0);
        const double guide = guide_wavelength_mm(diameter, 2437.0);
        const double z_high = std::fmin(0.42 * guide, can.length_mm - lambda / 4.0);
        const double h_high = std::fmin(0.35 * lambda, 0.45 * diameter);
        std::vector<std::array<double, 2>> grid;
        for (double z = 0.12 * guide; z <= z_high; z += 4.0) {
            for (double h = 0.15 * lambda; h <= h_high; h += 2.0) {
                grid.push_back({z, h});
            }
        }
        std::vector<double> worst(grid.size(), -INFINITY);
        for (const double f : mhz) {
            ASSERT_TRUE(cwcalc::prepare_can(*ws, can, f));
            for (std::size_t k = 0; k < grid.size(); ++k) {
                worst[k] = std::fmax(worst[k], s11_at(*ws, grid[k][0], grid[k][1]));
            }
        }
        double best = INFINITY;
        for (const double w : worst) {
            best = std::fmin(best, w);
        }
        EXPECT_LE(plan.s11_db, best) << diameter;
    }
}

TEST(Match, OneProbeForTheChannelsIsALocalOptimum) {
    // Channels 1 to 11 of a 200 mm can: no probe half a millimetre away has
    // a worst S11 over the channels, each solved there, lower by more than
    // 0.1 dB.
    auto ws = workspace();
    const std::vector<double> mhz{2412.0, 2417.0, 2422.0, 2427.0, 2432.0, 2437.0,
                                  2442.0, 2447.0, 2452.0, 2457.0, 2462.0};
    for (const double diameter : {85.0, 90.0, 100.0}) {
        const CanShape can{diameter, 3.0, 200.0};
        std::vector<double> s11(mhz.size());
        const ProbeMatch plan = cwcalc::match_probe_over(*ws, can, 1.0, mhz.data(),
                                                         static_cast<int>(mhz.size()), s11.data());
        ASSERT_TRUE(plan.found) << diameter;
        const auto others = neighbours(plan.to_back_mm, plan.length_mm);
        std::vector<double> worst(others.size(), -INFINITY);
        for (const double f : mhz) {
            ASSERT_TRUE(cwcalc::prepare_can(*ws, can, f));
            for (std::size_t k = 0; k < others.size(); ++k) {
                worst[k] = std::fmax(worst[k], s11_at(*ws, others[k][0], others[k][1]));
            }
        }
        for (std::size_t k = 0; k < others.size(); ++k) {
            EXPECT_GE(worst[k], plan.s11_db - 0.1)
                << diameter << " mm at " << others[k][0] << ", " << others[k][1];
        }
    }
}

TEST(Match, ASweepOfACanTheSolverCannotTakeIsRefused) {
    // At 24 GHz a 90 mm can is over seven wavelengths across, far more
    // unknowns than the solver takes: no sweep, and nothing in it.
    auto ws = workspace();
    cwcalc::S11Sweep sweep{};
    sweep.count = 7;
    EXPECT_FALSE(cwcalc::sweep_probe(*ws, {90.0, 0.25, 200.0}, {30.0, 30.0, 1.0}, 24370.0, 24000.0,
                                     24700.0, 30000.0, 1e6, sweep));
    EXPECT_EQ(sweep.count, 0U);
}

}  // namespace
