// The mesh: the can's profile in the (rho, z) plane, from the axis along the
// inner back face, up the inner wall, across the rim, down the outer wall
// and back along the outer back face (with a flare, its cone inside and out
// between the inner wall and the rim), cut into straight segments of at
// most a wavelength over the density given; from the can's measures and
// the frequency. The first stage of the solver.
#include <cmath>

#include "numeric/maths.h"
#include "solver/stages.h"

namespace cwcalc {

namespace bor {

Segment segment_of(Point a, Point b) {
    const double dr = b.rho - a.rho;
    const double dz = b.z - a.z;
    const double length = std::sqrt(dr * dr + dz * dz);
    return {a, b, length, dr / length, dz / length};
}

bool mesh_can(const CanShape& shape, double k_per_mm, double segments_per_wavelength, Mesh& mesh) {
    const double k = k_per_mm;
    const double density = segments_per_wavelength;
    const double a = shape.inner_diameter_mm / 2.0;
    const double w = shape.wall_mm;
    const double length = shape.length_mm;
    if (!(a > 0.0) || !(length > 0.0) || !(w >= 0.0) || !(k > 0.0) || a > 1e4 || length > 1e4 ||
        w > 1e3 || !(density >= 4.0) || !(density <= 200.0)) {
        mesh.count = 0;
        return false;
    }
    const double flare = shape.flare_length_mm;
    const double mouth = shape.flare_mouth_mm / 2.0;
    if (!(flare >= 0.0) || flare > 1e4 || (flare > 0.0 && !(mouth >= a && mouth <= 1e4))) {
        mesh.count = 0;
        return false;
    }
    const double target = 2.0 * PI / k / density;
    mesh.count = 0;
    bool fits = true;
    const auto add = [&](Point from, Point to, int least) {
        const double dr = to.rho - from.rho;
        const double dz = to.z - from.z;
        const double span = std::sqrt(dr * dr + dz * dz);
        const int n = segments_for(span, target, least);
        if (!fits || mesh.count + n > MAX_UNKNOWNS + 1) {
            fits = false;
            mesh.count = MAX_UNKNOWNS + 2;
            return 0.0;
        }
        for (int i = 0; i < n; ++i) {
            const Point s{from.rho + dr * i / n, from.z + dz * i / n};
            const Point e{from.rho + dr * (i + 1) / n, from.z + dz * (i + 1) / n};
            mesh.segments[static_cast<std::size_t>(mesh.count++)] = segment_of(s, e);
        }
        return span / n;
    };
    add({0.0, 0.0}, {a, 0.0}, 4);
    mesh.tube_segment_mm = add({a, 0.0}, {a, length}, 4);
    if (flare > 0.0) {
        const double top = length + flare;
        add({a, length}, {mouth, top}, 4);
        if (w >= SHEET_WALL_MM) {
            add({mouth, top}, {mouth + w, top}, 2);
            add({mouth + w, top}, {a + w, length}, 4);
            add({a + w, length}, {a + w, -w}, 4);
            add({a + w, -w}, {0.0, -w}, 4);
        }
        return fits;
    }
    if (w >= SHEET_WALL_MM) {
        add({a, length}, {a + w, length}, 2);
        add({a + w, length}, {a + w, -w}, 4);
        add({a + w, -w}, {0.0, -w}, 4);
    }
    return fits;
}

}  // namespace bor

using bor::Mesh;
using bor::wavenumber_per_mm;

int unknowns_of(const CanShape& shape, double frequency_mhz, double segments_per_wavelength) {
    const double density = segments_per_wavelength;
    Mesh mesh{};
    if (!(frequency_mhz > 0.0) || !(frequency_mhz < 1e6)) {
        return 0;
    }
    if (!bor::mesh_can(shape, wavenumber_per_mm(frequency_mhz), density, mesh)) {
        return mesh.count > MAX_UNKNOWNS ? MAX_UNKNOWNS + 1 : 0;
    }
    return mesh.count - 1;
}

bool within_solver_limit(const CanShape& shape, double frequency_mhz) {
    const int n = unknowns_of(shape, frequency_mhz);
    return n >= 1 && n <= MAX_UNKNOWNS;
}

}  // namespace cwcalc
