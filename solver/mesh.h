// The solver's inner parts: the profile, its segments and the harmonic
// moment-matrix elements of a pair of segments. Not for the front ends
// (solver.h is the contract); tests/solver_test.cpp reaches in to check the
// matrix's symmetry.
#pragma once

#include <array>

#include "numeric/complex.h"
#include "solver/solver.h"

namespace cwcalc::bor {

// The impedance of free space, mu0 c, ohm.
inline constexpr double ETA_0 = 376.730313668;

// A point of the profile: distance from the axis and height above the
// inner back face, mm.
struct Point {
    double rho;
    double z;
};

// A straight piece of profile from a to b, with its length and the unit
// tangent's components d rho / dt and d z / dt.
struct Segment {
    Point a;
    Point b;
    double length;
    double t_rho;
    double t_z;
};

Segment segment_of(Point a, Point b);

// The can's profile cut into segments; node i joins segment i - 1 and
// segment i, and the triangle function of node i (1 <= i < count) is
// unknown i - 1. Both ends of the profile carry no triangle: on the axis
// (the closed profile) the current along the profile vanishes, and so it
// does at a free edge (the rim of a single sheet).
struct Mesh {
    std::array<Segment, MAX_UNKNOWNS + 1> segments;
    int count;
    double tube_segment_mm;  // the length of the inner tube's segments
};

// The mesh of the can at the free-space wavenumber k (1/mm) with the
// segments per wavelength given; false where it needs more than
// MAX_UNKNOWNS unknowns (count then says how far it got) or the shape is
// not a can.
bool mesh_can(const CanShape& shape, double k_per_mm, double segments_per_wavelength, Mesh& mesh);

// The moment-matrix elements between the triangle halves of an observer
// segment (a = 0: the half falling from its start, a = 1: rising to its
// end) and of a source segment (b likewise), for harmonics m = 0 ..
// MAX_HARMONIC: t-t, t-phi, phi-t and phi-phi (harmonic 0 needs t-t only:
// the others vanish), in ohm for currents rho J = 1 A at the triangle's
// peak.
struct PairBlocks {
    Complex tt[MAX_HARMONIC + 1][2][2];
    Complex tp[MAX_HARMONIC + 1][2][2];
    Complex pt[MAX_HARMONIC + 1][2][2];
    Complex pp[MAX_HARMONIC + 1][2][2];
};

// The blocks of observer p and source q at wavenumber k (1/mm) for
// harmonics 0 .. harmonics - 1.
void pair_blocks(const Segment& p, const Segment& q, double k_per_mm, int harmonics,
                 PairBlocks& out);

}  // namespace cwcalc::bor
