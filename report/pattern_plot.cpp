// The polar plot of the beam: both planes in dB, 0 degrees (the can's axis)
// at the top, the E plane to the left and the H plane to the right of it
// mirrored into both half planes, so that each curve is whole.
#include <cmath>
#include <cstddef>

#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

constexpr double SIZE = 440.0;
constexpr double CENTRE_X = 220.0;
constexpr double CENTRE_Y = 230.0;
constexpr double RADIUS = 180.0;  // 0 dB
constexpr double FLOOR_DB = -30.0;

// The radius of a level in dB, the floor at the centre.
double radius_of(double db) {
    const double clamped = db < FLOOR_DB ? FLOOR_DB : (db > 0.0 ? 0.0 : db);
    return RADIUS * (1.0 - clamped / FLOOR_DB);
}

void put_point(Sink& out, double degrees, double db, bool first) {
    const double r = radius_of(db);
    double s = 0.0;
    double c = 0.0;
    sin_cos(degrees * PI / 180.0, s, c);
    put(out, "%s%.2f,%.2f", first ? "M" : " L", CENTRE_X + r * s, CENTRE_Y - r * c);
}

void put_curve(Sink& out, const char* id, const char* colour, const std::array<double, 181>& db) {
    put(out, R"(  <path id="%s" fill="none" stroke="%s" stroke-width="2" d=")", id, colour);
    for (int degrees = -180; degrees <= 180; ++degrees) {
        put_point(out, degrees, db[static_cast<std::size_t>(degrees < 0 ? -degrees : degrees)],
                  degrees == -180);
    }
    put(out, "\"/>\n");
}

void put_circle(Sink& out, const char* id, double db, const char* style) {
    put(out, "  <circle%s%s%s cx=\"%.1f\" cy=\"%.1f\" r=\"%.2f\" fill=\"none\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", CENTRE_X,
        CENTRE_Y, radius_of(db), style);
}

void put_spoke(Sink& out, const char* id, double degrees, const char* style) {
    double s = 0.0;
    double c = 0.0;
    sin_cos(degrees * PI / 180.0, s, c);
    put(out, "  <line%s%s%s x1=\"%.1f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.2f\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", CENTRE_X,
        CENTRE_Y, CENTRE_X + RADIUS * s, CENTRE_Y - RADIUS * c, style);
}

}  // namespace

void print_pattern_svg(Sink& out, const Design& design) {
    const BeamSamples beam = beam_samples(design);
    const CanFigures& can = design.can;
    put(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "  <title>cwcalc beam of the can: E and H planes in dB</title>\n"
        "  <rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n",
        SIZE, SIZE + 20.0, SIZE, SIZE + 20.0);
    put(out, R"(  <text x="10" y="18">%.2f mm can at )", can.diameter_mm);
    put_mhz(out, can.frequency_mhz);
    put(out, " MHz: %.1f dBi (open-end model)</text>\n", design.radiation->directivity_dbi);
    constexpr const char* GRID = R"(stroke="#bbb" stroke-width="0.5")";
    put_circle(out, nullptr, -20.0, GRID);
    put_circle(out, nullptr, 0.0, R"(stroke="#555" stroke-width="1")");
    put_circle(out, "minus-3-db", -3.0, R"(stroke="#888" stroke-width="1" stroke-dasharray="4 3")");
    put_circle(out, "minus-10-db", -10.0,
               R"(stroke="#888" stroke-width="1" stroke-dasharray="4 3")");
    for (int degrees = -150; degrees <= 180; degrees += 30) {
        put_spoke(out, nullptr, degrees, GRID);
    }
    for (const double db : {0.0, -3.0, -10.0, -20.0}) {
        put(out, "  <text x=\"%.1f\" y=\"%.1f\" fill=\"#555\">%.0f dB</text>\n", CENTRE_X + 3.0,
            CENTRE_Y - radius_of(db) - 3.0, db);
    }
    if (design.dish) {
        const double rim = design.dish->dish.half_angle_deg;
        constexpr const char* RIM = R"(stroke="#9a6700" stroke-width="1.5")";
        put_spoke(out, "rim-left", -rim, RIM);
        put_spoke(out, "rim-right", rim, RIM);
        put(out,
            "  <text x=\"10\" y=\"%.0f\" fill=\"#9a6700\">rim of the dish at %.1f deg</text>\n",
            SIZE + 12.0, rim);
    }
    put_curve(out, "e-plane", "#0969da", beam.e_db);
    put_curve(out, "h-plane", "#cf222e", beam.h_db);
    put(out, "  <text x=\"10\" y=\"36\" fill=\"#0969da\">E plane</text>\n");
    put(out, "  <text x=\"10\" y=\"52\" fill=\"#cf222e\">H plane</text>\n");
    put(out, "</svg>\n");
}

}  // namespace cwcalc
