// The polar plot of the beam: both planes in dB, 0 degrees (the can's axis)
// at the top, each plane mirrored into both half planes so that each curve
// is whole. Angles are labelled every 30 degrees round the outside; the dB
// rings are labelled along the ray, near the back, where the labels stand
// clearest of the two curves.
//
// Sizes are in the picture's own units (pixels at 1:1). Its text is 14
// units high, so that it is still 12 pixels or more where a phone's page
// shows the 400-unit-wide picture 360 pixels wide.
#include <array>
#include <cstddef>

#include "report/report.h"
#include "report/words.h"

namespace cwcalc {
namespace {

constexpr double WIDTH = 400.0;
constexpr double CENTRE_X = 200.0;
constexpr double CENTRE_Y = 212.0;
constexpr double RADIUS = 150.0;  // 0 dB
constexpr double FLOOR_DB = -30.0;
constexpr double FONT = 14.0;
// Below the circle and its angle labels, the notes, one line each.
constexpr double NOTES_Y = CENTRE_Y + RADIUS + 42.0;
constexpr double NOTE_STEP = 19.0;
// A character's width in DejaVu Sans, the widest of the common sans-serifs,
// at most 0.65 of the font size for the digits, signs and letters used here.
constexpr double CHAR_WIDTH = 0.65 * FONT;

// The radius of a level in dB, the floor at the centre.
double radius_of(double db) {
    const double clamped = db < FLOOR_DB ? FLOOR_DB : (db > 0.0 ? 0.0 : db);
    return RADIUS * (1.0 - clamped / FLOOR_DB);
}

struct Point {
    double x;
    double y;
};

// The point at a level in dB in the direction of an angle from the axis.
Point point_at(double degrees, double radius) {
    double s = 0.0;
    double c = 0.0;
    sin_cos(degrees * PI / 180.0, s, c);
    return {CENTRE_X + radius * s, CENTRE_Y - radius * c};
}

double db_at(const std::array<double, 181>& db, int degrees) {
    return db[static_cast<std::size_t>(degrees < 0 ? -degrees : degrees)];
}

void put_curve(Sink& out, const char* id, const char* colour, const std::array<double, 181>& db) {
    put(out, R"(  <path id="%s" fill="none" stroke="%s" stroke-width="2" d=")", id, colour);
    for (int degrees = -180; degrees <= 180; ++degrees) {
        const Point p = point_at(degrees, radius_of(db_at(db, degrees)));
        put(out, "%s%.2f,%.2f", degrees == -180 ? "M" : " L", p.x, p.y);
    }
    put(out, "\"/>\n");
}

void put_circle(Sink& out, const char* id, double db, const char* style) {
    put(out, "  <circle%s%s%s cx=\"%.1f\" cy=\"%.1f\" r=\"%.2f\" fill=\"none\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", CENTRE_X,
        CENTRE_Y, radius_of(db), style);
}

void put_spoke(Sink& out, const char* id, double degrees, const char* style) {
    const Point p = point_at(degrees, RADIUS);
    put(out, "  <line%s%s%s x1=\"%.1f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.2f\" %s/>\n",
        id != nullptr ? " id=\"" : "", id != nullptr ? id : "", id != nullptr ? "\"" : "", CENTRE_X,
        CENTRE_Y, p.x, p.y, style);
}

// The angle labels, 0 to 180 degrees each side, outside the 0 dB circle.
void put_angle_labels(Sink& out) {
    for (int degrees = -150; degrees <= 180; degrees += 30) {
        double s = 0.0;
        double c = 0.0;
        sin_cos(degrees * PI / 180.0, s, c);
        const double r = RADIUS + 7.0;
        const char* anchor = s > 0.3 ? "start" : (s < -0.3 ? "end" : "middle");
        // About half the digits' height below the point, so that the label
        // is centred on its direction.
        put(out,
            R"(  <text class="angle" x="%.1f" y="%.1f" text-anchor="%s" fill="#555">%d°</text>)"
            "\n",
            CENTRE_X + r * s, CENTRE_Y - r * c + 0.36 * FONT - c * 0.36 * FONT, anchor,
            degrees < 0 ? -degrees : degrees);
    }
}

constexpr std::array<double, 4> RING_DB{0.0, -3.0, -10.0, -20.0};

struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// The box a ring's label takes when labels stand on the ray at this angle:
// just inside the ring, starting beside the ray.
Box ring_label_box(double degrees, double db) {
    const Point p = point_at(degrees, radius_of(db) - 3.0);
    const double characters = db == 0.0 ? 4.0 : (db > -10.0 ? 5.0 : 6.0);
    return {p.x + 3.0, p.y - 0.75 * FONT, p.x + 3.0 + characters * CHAR_WIDTH, p.y + 0.1 * FONT};
}

// How far, in units, the nearest point of either curve stands from a box
// (0 inside it).
double clearance(const Box& box, const BeamSamples& beam) {
    double nearest = 1e9;
    for (const std::array<double, 181>* db : {&beam.e_db, &beam.h_db}) {
        for (int degrees = -180; degrees <= 180; ++degrees) {
            const Point p = point_at(degrees, radius_of(db_at(*db, degrees)));
            const double dx = p.x < box.left ? box.left - p.x : (p.x > box.right ? p.x - box.right : 0.0);
            const double dy = p.y < box.top ? box.top - p.y : (p.y > box.bottom ? p.y - box.bottom : 0.0);
            const double d2 = dx * dx + dy * dy;
            nearest = d2 < nearest ? d2 : nearest;
        }
    }
    return nearest;  // squared; only compared
}

// The ray, near the back, along which the ring labels stand clearest of
// the curves. Near the back the rays are close to vertical, so the labels
// stack without touching one another.
double ring_label_ray(const BeamSamples& beam) {
    constexpr std::array<double, 7> RAYS{180.0, 170.0, 190.0, 160.0, 200.0, 150.0, 210.0};
    double best_ray = RAYS[0];
    double best = -1.0;
    for (const double ray : RAYS) {
        double worst = 1e18;
        for (const double db : RING_DB) {
            const double c = clearance(ring_label_box(ray, db), beam);
            worst = c < worst ? c : worst;
        }
        if (worst > best) {
            best = worst;
            best_ray = ray;
        }
    }
    return best_ray;
}

void put_ring_labels(Sink& out, const BeamSamples& beam) {
    const double ray = ring_label_ray(beam);
    for (const double db : RING_DB) {
        const Box box = ring_label_box(ray, db);
        put(out, R"(  <text class="ring" x="%.1f" y="%.1f" fill="#555">%.0f dB</text>)"
                 "\n",
            box.left, box.bottom - 0.1 * FONT, db);
    }
}

}  // namespace

void print_pattern_svg(Sink& out, const Design& design) {
    const BeamSamples beam = beam_samples(design);
    const CanFigures& can = design.can;
    const bool multimode = can.mode == Mode::multimode;
    const int notes = (multimode ? 2 : 0) + (design.dish ? 1 : 0);
    const double height = NOTES_Y - NOTE_STEP + NOTE_STEP * notes + 8.0;
    put(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"%.0f\">\n"
        "  <title>cwcalc beam of the can: E and H planes in dB</title>\n"
        "  <rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n",
        WIDTH, height, WIDTH, height, FONT);
    put(out, R"(  <text x="8" y="18">%.2f mm can, )", can.diameter_mm);
    put_mhz(out, can.frequency_mhz);
    put(out, " MHz: %.1f dBi</text>\n", design.radiation->directivity_dbi);
    put(out, "  <text x=\"8\" y=\"37\" fill=\"#555\">open-end model</text>\n");
    put(out, "  <text x=\"%.0f\" y=\"37\" fill=\"#0969da\">E plane</text>\n", WIDTH - 150.0);
    put(out, "  <text x=\"%.0f\" y=\"37\" fill=\"#cf222e\">H plane</text>\n", WIDTH - 75.0);
    constexpr const char* GRID = R"(stroke="#bbb" stroke-width="0.5")";
    put_circle(out, nullptr, -20.0, GRID);
    put_circle(out, nullptr, 0.0, R"(stroke="#555" stroke-width="1")");
    put_circle(out, "minus-3-db", -3.0, R"(stroke="#888" stroke-width="1" stroke-dasharray="4 3")");
    put_circle(out, "minus-10-db", -10.0,
               R"(stroke="#888" stroke-width="1" stroke-dasharray="4 3")");
    for (int degrees = -150; degrees <= 180; degrees += 30) {
        put_spoke(out, nullptr, degrees, GRID);
    }
    put_angle_labels(out);
    double note_y = NOTES_Y;
    if (multimode) {
        put(out,
            "  <text id=\"multimode\" x=\"8\" y=\"%.0f\" fill=\"#9a6700\">Multimode can: TM01 "
            "propagates too, and this</text>\n",
            note_y);
        put(out,
            "  <text x=\"8\" y=\"%.0f\" fill=\"#9a6700\">model of TE11 alone may miss the real "
            "beam.</text>\n",
            note_y + NOTE_STEP);
        note_y += 2.0 * NOTE_STEP;
    }
    if (design.dish) {
        const double rim = design.dish->dish.half_angle_deg;
        constexpr const char* RIM = R"(stroke="#9a6700" stroke-width="1.5")";
        put_spoke(out, "rim-left", -rim, RIM);
        put_spoke(out, "rim-right", rim, RIM);
        put(out,
            "  <text x=\"8\" y=\"%.0f\" fill=\"#9a6700\">rim of the dish at %.1f deg</text>\n",
            note_y, rim);
    }
    put_curve(out, "e-plane", "#0969da", beam.e_db);
    put_curve(out, "h-plane", "#cf222e", beam.h_db);
    put_ring_labels(out, beam);
    put(out, "</svg>\n");
}

}  // namespace cwcalc
