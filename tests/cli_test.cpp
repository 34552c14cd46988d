// Argument scans and the outputs, in process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/outputs.h"
#include "design/design.h"
#include "exact_double.h"
#include "sample_reports.h"

namespace {

using cwcalc::scan_channel;
using cwcalc::scan_diameter_mm;

using cwcalc_test::hex;
using cwcalc_test::INF;

struct DiameterCase {
    std::string text;
    double expected;
};

// Numbers are compared as hexfloats, so -0 and 0 differ and rounding shows.
TEST(ScanDiameter, ReadsTheNumberThatBeginsTheArgument) {
    const DiameterCase cases[] = {
        {"90", 90.0},
        {"90mm", 90.0},
        {"9e1", 90.0},
        {"+76.2", 76.2},
        {"1,5", 1.0},
        {"-3.5", -3.5},
        {"-0", -0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"5.e1", 50.0},
        {"1.2.3", 1.2},
        {"007.50", 7.5},
        // White space first; the exponent needs a digit after e and its sign.
        {" \t\n\v\f\r42", 42.0},
        {"1e", 1.0},
        {"1E+", 1.0},
        {"1e-x", 1.0},
        {"1E2", 100.0},
        {"25e-1", 2.5},
        {"0x5A", 0.0},
        {"1inf", 1.0},
        // Correct rounding: 2^53 + 1 is a tie that goes to even, and any
        // digit beyond breaks the tie.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740993.000000000000000000001", 9007199254740994.0},
        {"9007199254740993." + std::string(900, '0') + "1", 9007199254740994.0},
        {"9007199254740993." + std::string(900, '0'), 9007199254740992.0},
        // The largest double, the first decimal that rounds past it, and the
        // smallest normal and subnormal numbers.
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"1.797693134862315808e308", INF},
        {"2.2250738585072014e-308", 0x1p-1022},
        {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062327e-324", 0.0},
        {"4e-320", 4e-320},
        // Out of range: overflow to infinity, underflow to zero, sign kept.
        {"1e309", INF},
        {"-1e309", -INF},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"1e99999999999999999999999", INF},
        {"0.00001e-99999999999999999999999", 0.0},
        {"0e99999999999999999999", 0.0},
        {"1" + std::string(400, '0'), INF},
        {"0." + std::string(400, '0') + "1e-80", 0.0},
        {"0." + std::string(400, '0') + "1e390", 1e-11},
        {std::string(100000, '9'), INF},
    };
    for (const DiameterCase& c : cases) {
        const std::optional<double> scanned = scan_diameter_mm(c.text.c_str());
        ASSERT_TRUE(scanned.has_value()) << c.text.substr(0, 60);
        EXPECT_EQ(hex(*scanned), hex(c.expected)) << c.text.substr(0, 60);
    }
}

TEST(ScanDiameter, FindsNoNumberWhereNoneBegins) {
    const char* const cases[] = {"",    " ",   "abc", "+",   "-",      ".",   "+.",
                                 "-.e", "e5",  ".e1", "inf", "-inf",   "nan", "infinity",
                                 "--1", "+-1", "- 1", "x90", "\u00b5m"};
    for (const char* text : cases) {
        EXPECT_FALSE(scan_diameter_mm(text).has_value()) << '"' << text << '"';
    }
}

struct ChannelCase {
    const char* text;
    std::int32_t expected;
};

TEST(ScanChannel, ReadsDecimalDigitsWrappingModulo2To32) {
    const ChannelCase cases[] = {
        {"6", 6},
        {"011", 11},
        {"0x10", 0},
        {"6x", 6},
        {"1.5", 1},
        {"1e3", 1},
        {"+36", 36},
        {"-1", -1},
        {"-0", 0},
        {" \t\n\v\f\r149", 149},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"4294967295", -1},
        {"4294967302", 6},
        {"99999999999999999999", 1661992959},
    };
    for (const ChannelCase& c : cases) {
        const std::optional<std::int32_t> scanned = scan_channel(c.text);
        ASSERT_TRUE(scanned.has_value()) << c.text;
        EXPECT_EQ(*scanned, c.expected) << c.text;
    }
}

TEST(ScanChannel, FindsNoNumberWhereNoneBegins) {
    const char* const cases[] = {"", " ", "x", "+", "-", "+-1", "- 1", ".5", "ch6"};
    for (const char* text : cases) {
        EXPECT_FALSE(scan_channel(text).has_value()) << '"' << text << '"';
    }
}

// What an output writes for a design, read back from a temporary file.
std::string written(void (*print)(std::FILE*, const cwcalc::Design&), const cwcalc::Design& d) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    print(file, d);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

// The classic report for a can and a channel number of the classic plan.
std::string report(double diameter_mm, std::int32_t channel, double frequency_mhz) {
    const cwcalc::Band band = channel < 15 ? cwcalc::Band::ghz_2_4 : cwcalc::Band::ghz_5;
    return written(cwcalc::print_classic_report,
                   cwcalc::classic_design(diameter_mm, {band, channel, frequency_mhz}));
}

using cwcalc_test::REPORT_50MM_CH1;
using cwcalc_test::REPORT_76MM_CH36;
using cwcalc_test::REPORT_90MM_CH6;

TEST(Report, MatchesTheReferenceReportsByteForByte) {
    EXPECT_EQ(report(90.0, 6, 2437.0), REPORT_90MM_CH6);
    EXPECT_EQ(report(76.2, 36, 5180.0), REPORT_76MM_CH36);
    EXPECT_EQ(report(50.0, 1, 2412.0), REPORT_50MM_CH1);
}

// The part after the probe length: the band block.
std::string band_block(const std::string& text) { return text.substr(text.find("Probe Length")); }

TEST(Report, BandBlockDependsOnlyOnTheBand) {
    const std::string block_2g4 = band_block(report(90.0, 6, 2437.0));
    for (std::int32_t channel = 1; channel <= 14; ++channel) {
        const std::string text = report(90.0, channel, 2437.0);
        EXPECT_EQ(band_block(text), block_2g4) << channel;
    }
    const std::string block_5g = band_block(report(90.0, 36, 5180.0));
    for (std::int32_t channel : {15, 34, 64, 149, 161}) {
        EXPECT_EQ(band_block(report(90.0, channel, 5180.0)), block_5g) << channel;
    }
    EXPECT_NE(block_5g.find("probe pos (Ch161)"), std::string::npos);
    EXPECT_EQ(block_5g.find("difference"), std::string::npos);
}

TEST(Report, ZeroAndNegativeCansAreReportedNotRejected) {
    const std::string zero = report(0.0, 1, 2412.0);
    EXPECT_NE(zero.find("TE11 Cutoff (MHz): inf\n"), std::string::npos);
    EXPECT_NE(zero.find("Guide Wavelength (mm): nan (nan in)\n"), std::string::npos);
    const std::string negative_zero = report(-0.0, 1, 2412.0);
    EXPECT_NE(negative_zero.find("Waveguide diameter: -0.000000 mm (-0.000000 in)\n"),
              std::string::npos);
    EXPECT_NE(negative_zero.find("TM01 Cutoff (MHz): -inf\n"), std::string::npos);
    // The cutoff enters squared, so a negative can guides like a positive one.
    const std::string negative = report(-90.0, 6, 2437.0);
    EXPECT_NE(negative.find("TE11 Cutoff (MHz): -1952.204489\n"), std::string::npos);
    EXPECT_EQ(band_block(negative), band_block(report(90.0, 6, 2437.0)));
}

// The options form's text for a design.
std::string text_report(const cwcalc::Design& d) { return written(cwcalc::print_text_report, d); }

TEST(TextReport, BeginsWithTheClassicLinesOfTheCan) {
    // Up to the probe length the options form prints the classic lines.
    const std::string text =
        text_report(cwcalc::plan_design(90.0, {cwcalc::Band::ghz_2_4, 6, 2437.0}));
    const std::string classic = REPORT_90MM_CH6;
    const std::size_t end = classic.find("\n\nprobe pos");
    EXPECT_EQ(text.substr(0, end), classic.substr(0, end));
    const std::string bare = text_report(cwcalc::frequency_design(90.0, 2450.0));
    EXPECT_NE(
        bare.find("Waveguide diameter: 90.000000 mm (3.543307 in)\nFrequency: 2450.000000 MHz\n"),
        std::string::npos);
    EXPECT_EQ(bare.find("Probe to back for every"), std::string::npos);
}

TEST(TextReport, VerdictAnswersInWords) {
    struct Case {
        double diameter_mm;
        double frequency_mhz;
        std::vector<std::string> lines;  // each must appear
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {90.0,
         2437.0,
         {"Verdict: single mode: only TE11 propagates, as it should.\n",
          "  2437.00 MHz is 484.80 MHz (24.8 %) above the TE11 cutoff\n",
          "  and 112.84 MHz (4.4 %) below the TM01 cutoff.\n",
          "Single-mode diameter at 2437.00 MHz: 72.10 to 94.17 mm (2.838 to 3.707 in)\n",
          "Minimum can length (3/4 guide wavelength): 154.14 mm (6.068 in)\n"},
         {"Near the TE11 cutoff"}},
        {76.2,
         5180.0,
         {"Verdict: multimode: TM01 propagates too, so the can is wider than ideal;\n"
          "  a can narrower than 44.30 mm carries only TE11.\n",
          "and 2168.38 MHz (72.0 %) above the TM01 cutoff.\n"},
         {}},
        {50.0,
         2412.0,
         {"Verdict: too narrow: the can does not carry 2412.00 MHz at all;\n"
          "  use a can wider than 72.84 mm.\n",
          "  2412.00 MHz is 1101.97 MHz (31.4 %) below the TE11 cutoff\n",
          "Minimum can length (3/4 guide wavelength): nan mm (nan in)\n"},
         {"Near the TE11 cutoff"}},
        // 10 % above the cutoff diameter: 1 mm of diameter moves the probe
        // by 4.56 mm.
        {80.0,
         2412.0,
         {"Verdict: single mode",
          "  Near the TE11 cutoff the probe position changes fast with "
          "the diameter:\n  4.56 mm per mm of diameter."},
         {}},
    };
    for (const Case& c : cases) {
        const std::string text =
            text_report(cwcalc::frequency_design(c.diameter_mm, c.frequency_mhz));
        for (const std::string& line : c.lines) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
        }
        for (const std::string& line : c.absent) {
            EXPECT_EQ(text.find(line), std::string::npos) << line << "\nin:\n" << text;
        }
    }
}

TEST(TextReport, ListsEveryChannelOfTheBandCompactly) {
    const std::string text =
        text_report(cwcalc::plan_design(90.0, {cwcalc::Band::ghz_2_4, 6, 2437.0}));
    EXPECT_NE(text.find("\nProbe to back for every 2.4 GHz channel (channel: mm):\n"
                        "     1:   52.91       2:   52.59       3:   52.28       4:   51.98\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    13:   49.42      14:   48.80\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Single-mode diameter for every 2.4 GHz channel: 72.84 to 92.39 mm"),
              std::string::npos);
}

}  // namespace
