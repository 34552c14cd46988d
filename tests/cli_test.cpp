// Argument scans and the report, in process.
#include "cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "exact_double.h"
#include "waveguide.h"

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

// What print_report writes, read back from a temporary file.
std::string report(double diameter_mm, std::int32_t channel, double frequency_mhz) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    cwcalc::print_report(file, diameter_mm, channel, frequency_mhz);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

const char* const REPORT_90MM_CH6 = R"(Waveguide diameter: 90.000000 mm (3.543307 in)
Channel: 6 (2437 MHz)

TE11 Cutoff (MHz): 1952.204489
TM01 Cutoff (MHz): 2549.835444
Guide Wavelength (mm): 205.517308 (8.091233 in)
Operating wavelength (mm): 123.017012 (4.843189 in)

1/4 Guide Wavelength (probe to back) (mm): 51.379327 (2.022808 in)
Probe Length (mm): 30.754253 (1.210797 in)

probe pos (Ch1): 52.908531
probe pos (Ch11): 49.961605
probe pos (Ch14): 48.795807
difference between Ch1-Ch11 (mm): 2.946926
)";

const char* const REPORT_76MM_CH36 = R"(Waveguide diameter: 76.200000 mm (3.000000 in)
Channel: 36 (5180 MHz)

TE11 Cutoff (MHz): 2305.753333
TM01 Cutoff (MHz): 3011.616667
Guide Wavelength (mm): 64.630993 (2.544527 in)
Operating wavelength (mm): 57.874992 (2.278543 in)

1/4 Guide Wavelength (probe to back) (mm): 16.157748 (0.636132 in)
Probe Length (mm): 14.468748 (0.569636 in)

probe pos (Ch34): 16.196752
probe pos (Ch36): 16.157748
probe pos (Ch38): 16.118951
probe pos (Ch40): 16.080357
probe pos (Ch42): 16.041966
probe pos (Ch44): 16.003776
probe pos (Ch46): 15.965785
probe pos (Ch48): 15.927991
probe pos (Ch52): 15.852989
probe pos (Ch56): 15.778756
probe pos (Ch60): 15.705281
probe pos (Ch64): 15.632551
probe pos (Ch149): 14.243302
probe pos (Ch153): 14.184460
probe pos (Ch157): 14.126141
probe pos (Ch161): 14.068336
)";

// A 50 mm can is too narrow for 2.4 GHz: every guide figure is NaN, printed
// without a sign whatever the processor, while the free-space figures stay.
const char* const REPORT_50MM_CH1 = R"(Waveguide diameter: 50.000000 mm (1.968504 in)
Channel: 1 (2412 MHz)

TE11 Cutoff (MHz): 3513.968080
TM01 Cutoff (MHz): 4589.703800
Guide Wavelength (mm): nan (nan in)
Operating wavelength (mm): 124.292064 (4.893388 in)

1/4 Guide Wavelength (probe to back) (mm): nan (nan in)
Probe Length (mm): 31.073016 (1.223347 in)

probe pos (Ch1): nan
probe pos (Ch11): nan
probe pos (Ch14): nan
difference between Ch1-Ch11 (mm): nan
)";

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

}  // namespace
