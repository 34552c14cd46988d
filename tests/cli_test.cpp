// Argument scans and the outputs, in process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "cli/values.h"
#include "exact_double.h"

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
        // A hexadecimal prefix in either case ends the number at the x.
        {"0x5A", 0.0},
        {"0X5A", 0.0},
        {"-0X1p4", -0.0},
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

}  // namespace

namespace {

TEST(Values, LengthsAsAPersonTypesThem) {
    struct Case {
        const char* text;
        double mm;  // 0: refused
        cwcalc::ErrorCode error;
    };
    using cwcalc::ErrorCode;
    const Case cases[] = {
        {"90", 90.0, ErrorCode::none},
        {"90MM", 90.0, ErrorCode::none},
        {"90mm", 90.0, ErrorCode::none},
        {"9Cm", 90.0, ErrorCode::none},
        {"3IN", 76.2, ErrorCode::none},
        {"0090.0", 90.0, ErrorCode::none},
        {"1", 1.0, ErrorCode::none},
        {"10000", 10000.0, ErrorCode::none},
        {"0.999", 0.0, ErrorCode::diameter_out_of_range},
        {"10000.01", 0.0, ErrorCode::diameter_out_of_range},
        {"76,2", 0.0, ErrorCode::write_instead},
        {"90 mm", 0.0, ErrorCode::write_instead},
        {"90 ", 0.0, ErrorCode::write_instead},
        {"9e1", 0.0, ErrorCode::exponent},
        // An exponent is an e and a digit or a sign; an e alone, or with a
        // letter, is a unit nobody knows.
        {"9E1", 0.0, ErrorCode::exponent},
        {"9e+1", 0.0, ErrorCode::exponent},
        {"90e-1", 0.0, ErrorCode::exponent},
        {"9e", 0.0, ErrorCode::unit_unknown},
        {"9ex", 0.0, ErrorCode::unit_unknown},
        {"9em", 0.0, ErrorCode::unit_unknown},
        {"90ft", 0.0, ErrorCode::unit_unknown},
        {"abc", 0.0, ErrorCode::diameter_not_a_number},
        {",5", 0.0, ErrorCode::write_instead},
    };
    for (const Case& c : cases) {
        const cwcalc::Value v = cwcalc::read_diameter_mm(c.text);
        EXPECT_EQ(v.error.code, c.error) << c.text;
        if (c.error == ErrorCode::none) {
            EXPECT_NEAR(v.value, c.mm, 1e-12) << c.text;
        }
    }
    EXPECT_STREQ(cwcalc::read_diameter_mm("7 6,2").error.text.data(), "76.2");
}

// A refusal keeps its own suggestion however many others are made after it
// (a driver that reads several values before it words the first refusal).
// A unit spelled out, in either spelling, singular or plural and in any
// case, is answered with the abbreviation to type.
TEST(Values, AUnitSpelledOutIsAnsweredWithItsAbbreviation) {
    struct Case {
        const char* text;
        const char* suggestion;
    };
    const Case cases[] = {
        {"9millimetre", "9mm"},  {"9millimetres", "9mm"}, {"9millimeter", "9mm"},
        {"9millimeters", "9mm"}, {"9MILLIMETERS", "9mm"}, {"9centimetre", "9cm"},
        {"9centimetres", "9cm"}, {"9centimeter", "9cm"},  {"9centimeters", "9cm"},
        {"9inch", "9in"},        {"9Inches", "9in"},      {"9\"", "9in"},
    };
    for (const Case& c : cases) {
        const cwcalc::Value v = cwcalc::read_diameter_mm(c.text);
        EXPECT_EQ(v.error.code, cwcalc::ErrorCode::write_instead) << c.text;
        EXPECT_STREQ(v.error.text.data(), c.suggestion) << c.text;
    }
}

TEST(Values, EachRefusalKeepsItsOwnSuggestion) {
    const cwcalc::Value refusals[] = {
        cwcalc::read_diameter_mm("1,5"),
        cwcalc::read_diameter_mm("2,5"),
        cwcalc::read_length_option_mm("3,5", "wall"),
        cwcalc::read_frequency_mhz("4 5"),
        cwcalc::read_ratio("0,5"),
        cwcalc::read_hole_mm("6,5"),
    };
    const char* const expected[] = {"1.5", "2.5", "3.5", "45", "0.5", "6.5"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(refusals[i].error.code, cwcalc::ErrorCode::write_instead) << expected[i];
        EXPECT_STREQ(refusals[i].error.text.data(), expected[i]);
    }
}

// Without a unit (--mhz), an e that begins no exponent is no number.
TEST(Values, AFrequencyWithAnExponentIsRefusedAsSuch) {
    using cwcalc::ErrorCode;
    EXPECT_EQ(cwcalc::read_frequency_mhz("2.45e+3").error.code, ErrorCode::exponent);
    EXPECT_EQ(cwcalc::read_frequency_mhz("2450e-0").error.code, ErrorCode::exponent);
    EXPECT_EQ(cwcalc::read_frequency_mhz("2450e").error.code, ErrorCode::frequency_not_a_number);
    EXPECT_EQ(cwcalc::read_frequency_mhz("2450ex").error.code, ErrorCode::frequency_not_a_number);
}

TEST(Values, BandsAsAPersonTypesThem) {
    struct Case {
        const char* text;
        std::optional<cwcalc::Band> band;
    };
    using cwcalc::Band;
    const Case cases[] = {
        {"5", Band::ghz_5},     {"5GHz", Band::ghz_5},   {"5ghz", Band::ghz_5},
        {"5g", Band::ghz_5},    {"5G", Band::ghz_5},     {"2.4GHz", Band::ghz_2_4},
        {"2.4", Band::ghz_2_4}, {"6G", Band::ghz_6},     {"6gHz", Band::ghz_6},
        {"7", std::nullopt},    {"GHz", std::nullopt},   {"5 GHz", std::nullopt},
        {"", std::nullopt},     {"5GHzz", std::nullopt}, {"2.4GHzGHz", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cwcalc::read_band(c.text), c.band) << c.text;
    }
}

TEST(Values, FrequenciesFromOneMegahertzToOneTerahertz) {
    EXPECT_EQ(cwcalc::read_frequency_mhz("1").value, 1.0);
    EXPECT_EQ(cwcalc::read_frequency_mhz("1000000").value, 1.0e6);
    EXPECT_EQ(cwcalc::read_frequency_mhz("0.5").error.code,
              cwcalc::ErrorCode::frequency_out_of_range);
    EXPECT_EQ(cwcalc::read_frequency_mhz("1000000.1").error.code,
              cwcalc::ErrorCode::frequency_out_of_range);
    EXPECT_EQ(cwcalc::read_frequency_mhz("2450MHz").error.code,
              cwcalc::ErrorCode::frequency_not_a_number);
    EXPECT_EQ(cwcalc::read_hole_mm("0.625in").value, 15.875);
}

// An argument that begins with "--", or with "-" and an ASCII letter, makes
// the command line the options form; a dash before anything else (a digit,
// a point, the characters on either side of each run of letters) leaves it
// the classic form, wherever the argument stands.
TEST(OptionsForm, TwoDashesOrADashAndAnAsciiLetterChooseIt) {
    struct Case {
        const char* argument;
        bool options_form;
    };
    const Case cases[] = {
        {"--", true},    {"--check", true}, {"-a", true},  {"-z", true},   {"-A", true},
        {"-Z", true},    {"-zq", true},     {"-5", false}, {"-.5", false}, {"-", false},
        {"-@", false},   {"-[", false},     {"-`", false}, {"-{", false},  {"-\xc3\xa9", false},
        {"90-z", false}, {"z", false},      {"", false},
    };
    for (const Case& c : cases) {
        for (int place = 1; place <= 3; ++place) {
            const char* argv[] = {"cwcalc", "90", "6", "7"};
            argv[place] = c.argument;
            EXPECT_EQ(cwcalc::is_options_form(4, argv), c.options_form)
                << '"' << c.argument << "\" as argument " << place;
        }
    }
    const char* const bare[] = {"cwcalc"};
    EXPECT_FALSE(cwcalc::is_options_form(1, bare));
}

// Channel sets as a builder writes them, against the plans' own channel
// numbers (2.4 GHz 1 to 14; 5 GHz 32 to 48 in steps of 2, then 52 to 64 in
// steps of 4; 6 GHz 1, 2, 5, 9 ...).
TEST(Values, ChannelSetsOfOneBand) {
    using cwcalc::Band;
    using cwcalc::ErrorCode;
    struct Case {
        const char* text;
        Band band;
        ErrorCode error;
        std::vector<std::int32_t> channels;
        std::vector<double> figures;  // what the refusal names
    };
    const std::vector<Case> cases = {
        {"1-11", Band::ghz_2_4, ErrorCode::none, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
        {"36,40,44,48", Band::ghz_5, ErrorCode::none, {36, 40, 44, 48}, {}},
        // A run takes every channel the plan has between its ends.
        {"44-56", Band::ghz_5, ErrorCode::none, {44, 46, 48, 52, 56}, {}},
        {"1-9", Band::ghz_6, ErrorCode::none, {1, 2, 5, 9}, {}},
        // Ascending, each once, whatever the order typed.
        {"11,1-6,6,3", Band::ghz_2_4, ErrorCode::none, {1, 2, 3, 4, 5, 6, 11}, {}},
        {"6", Band::ghz_2_4, ErrorCode::none, {6}, {}},
        {"6-6", Band::ghz_2_4, ErrorCode::none, {6}, {}},
        {"011", Band::ghz_2_4, ErrorCode::none, {11}, {}},
        {"37", Band::ghz_5, ErrorCode::channels_not_in_band, {}, {37}},
        {"36-50", Band::ghz_5, ErrorCode::channels_not_in_band, {}, {50}},
        {"1-15", Band::ghz_2_4, ErrorCode::channels_not_in_band, {}, {15}},
        {"11-1", Band::ghz_2_4, ErrorCode::channels_reversed, {}, {11, 1}},
        {"", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"1,", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {",1", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"1-", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"1--3", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"1 ,2", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"1;2", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"-3", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
        {"1234567890", Band::ghz_2_4, ErrorCode::channels_not_a_list, {}, {}},
    };
    for (const Case& c : cases) {
        cwcalc::ChannelSet set;
        const cwcalc::Error error = cwcalc::read_channel_set(c.text, c.band, set);
        EXPECT_EQ(error.code, c.error) << c.text;
        if (c.error == ErrorCode::none) {
            std::vector<std::int32_t> got;
            for (std::size_t i = 0; i < set.count; ++i) {
                got.push_back(set.channels[i].number);
                EXPECT_EQ(set.channels[i].band, c.band) << c.text;
            }
            EXPECT_EQ(got, c.channels) << c.text;
        } else {
            EXPECT_STREQ(error.option, "channels") << c.text;
            for (std::size_t i = 0; i < c.figures.size(); ++i) {
                EXPECT_EQ(error.figures[i], c.figures[i]) << c.text;
            }
        }
    }
    // The frequencies are the plan's: 5 GHz channel 48 is 5240 MHz.
    cwcalc::ChannelSet set;
    ASSERT_EQ(cwcalc::read_channel_set("48", Band::ghz_5, set).code, ErrorCode::none);
    EXPECT_EQ(set.channels[0].mhz, 5240.0);
}

// The command line's words, as argv for read_options.
cwcalc::RequestOrError read_words(std::vector<std::string> words) {
    static std::vector<std::string> kept;
    kept = std::move(words);
    kept.insert(kept.begin(), "cwcalc");
    static std::vector<char*> argv;
    argv.clear();
    for (std::string& word : kept) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return cwcalc::read_options(static_cast<int>(kept.size()), argv.data());
}

TEST(Options, TheProbeAndItsLimits) {
    using cwcalc::ErrorCode;
    struct Case {
        std::vector<std::string> words;
        ErrorCode error;
    };
    const std::vector<Case> cases = {
        {{"--probe-position=51", "--probe-length=30.5", "--probe-diameter=2", "90", "6"},
         ErrorCode::none},
        // The tip may reach the axis (45 mm in a 90 mm can), not past it.
        {{"--probe-length=45", "90", "6"}, ErrorCode::none},
        {{"--probe-length=45.01", "90", "6"}, ErrorCode::probe_length_out_of_range},
        {{"--probe-length=0", "90", "6"}, ErrorCode::probe_length_out_of_range},
        {{"--probe-length=3in", "90", "6"}, ErrorCode::probe_length_out_of_range},
        // Inside the can: short of its length where that is given.
        {{"--probe-position=199", "--length=200", "90", "6"}, ErrorCode::none},
        {{"--probe-position=200", "--length=200", "90", "6"},
         ErrorCode::probe_position_out_of_range},
        {{"--probe-position=0", "90", "6"}, ErrorCode::probe_position_out_of_range},
        {{"--probe-position=5,1", "90", "6"}, ErrorCode::write_instead},
        {{"--probe-diameter=10", "90", "6"}, ErrorCode::none},
        {{"--probe-diameter=10.5", "90", "6"}, ErrorCode::probe_diameter_out_of_range},
        {{"--probe-diameter=0", "90", "6"}, ErrorCode::probe_diameter_out_of_range},
        // Any wire more than 0 across, however thin.
        {{"--probe-diameter=0.05", "90", "6"}, ErrorCode::none},
    };
    for (const Case& c : cases) {
        const cwcalc::RequestOrError read = read_words(c.words);
        EXPECT_EQ(read.error.code, c.error) << c.words[0];
    }
    const cwcalc::RequestOrError given = read_words(
        {"--probe-position=5.1cm", "--probe-length=30.5", "--probe-diameter=0.1in", "90", "6"});
    EXPECT_EQ(given.request.probe.to_back_mm, 51.0);
    EXPECT_EQ(given.request.probe.length_mm, 30.5);
    EXPECT_NEAR(given.request.probe.diameter_mm, 2.54, 1e-12);
    // Not given: the quarter wavelengths (0 here) and a 1 mm wire.
    const cwcalc::RequestOrError plain = read_words({"90", "6", "--check"});
    EXPECT_EQ(plain.request.probe.to_back_mm, 0.0);
    EXPECT_EQ(plain.request.probe.length_mm, 0.0);
    EXPECT_EQ(plain.request.probe.diameter_mm, 1.0);
    const cwcalc::RequestOrError limit = read_words({"--probe-length=46", "90", "6"});
    EXPECT_EQ(limit.error.figures[0], 45.0);
}

// A flare's mouth and length as typed, and what is refused: a mouth no
// wider than the can, a length of 0, anything but MOUTH or MOUTH,LEN; a
// unit after LEN alone is the mouth's too; a dish must be twice the flare's
// outer diameter. Without LEN the cone is of 20 degrees: (mouth - inner) /
// (2 tan 20 deg), worked by hand to 82.42432 mm for 150 on a 90 mm can.
TEST(Options, TheFlareAndItsLimits) {
    using cwcalc::ErrorCode;
    struct Case {
        std::vector<std::string> words;
        ErrorCode error;
        double mouth_mm;
        double length_mm;
    };
    const std::vector<Case> cases = {
        {{"--flare=180,120", "90", "6"}, ErrorCode::none, 180.0, 120.0},
        {{"--flare=18,12cm", "90", "6"}, ErrorCode::none, 180.0, 120.0},
        {{"--flare=7in,100", "90", "6"}, ErrorCode::none, 177.8, 100.0},
        {{"--flare=150", "90", "6"}, ErrorCode::none, 150.0, 82.42432},
        {{"--flare=90.01,1", "90", "6"}, ErrorCode::none, 90.01, 1.0},
        {{"--flare=90,50", "90", "6"}, ErrorCode::flare_mouth_too_narrow, 0.0, 0.0},
        {{"--flare=80,50", "90", "6"}, ErrorCode::flare_mouth_too_narrow, 0.0, 0.0},
        {{"--flare=90", "90", "6"}, ErrorCode::flare_mouth_too_narrow, 0.0, 0.0},
        {{"--flare=150,0", "90", "6"}, ErrorCode::flare_length_out_of_range, 0.0, 0.0},
        {{"--flare=150,200000", "90", "6"}, ErrorCode::flare_length_out_of_range, 0.0, 0.0},
        {{"--flare=150,", "90", "6"}, ErrorCode::flare_not_a_size, 0.0, 0.0},
        {{"--flare=,60", "90", "6"}, ErrorCode::flare_not_a_size, 0.0, 0.0},
        {{"--flare=150,60,3", "90", "6"}, ErrorCode::flare_not_a_size, 0.0, 0.0},
        {{"--flare=150x60", "90", "6"}, ErrorCode::flare_not_a_size, 0.0, 0.0},
        {{"--flare=1e2,60", "90", "6"}, ErrorCode::flare_not_a_size, 0.0, 0.0},
        {{"--flare=180,120", "--dish=360", "--fd=0.4", "90", "6"},
         ErrorCode::dish_too_small_for_flare,
         0.0,
         0.0},
        {{"--flare=180,120", "--offset-dish=600x360", "--depth=50", "90", "6"},
         ErrorCode::dish_too_small_for_flare,
         0.0,
         0.0},
        {{"--flare=180,120", "--offset-dish=600x550", "--depth=50", "90", "6"},
         ErrorCode::none,
         180.0,
         120.0},
    };
    for (const Case& c : cases) {
        const cwcalc::RequestOrError read = read_words(c.words);
        EXPECT_EQ(read.error.code, c.error) << c.words[0];
        if (c.error == ErrorCode::none) {
            EXPECT_NEAR(read.request.can.flare_mouth_mm, c.mouth_mm, 1e-9) << c.words[0];
            EXPECT_NEAR(read.request.can.flare_length_mm, c.length_mm, 5e-5) << c.words[0];
        }
    }
    // The can's inner diameter is the mouth's limit, worked out from outside too.
    const cwcalc::RequestOrError outer =
        read_words({"--outer=100", "--wall=5", "--flare=89", "--mhz=2437"});
    EXPECT_EQ(outer.error.code, ErrorCode::flare_mouth_too_narrow);
    EXPECT_EQ(outer.error.figures[0], 90.0);
    // The dish's least width: twice the flare's outer diameter, 2 (180 + 0.5).
    const cwcalc::RequestOrError dish =
        read_words({"--flare=180,120", "--dish=300", "--fd=0.4", "90", "6"});
    EXPECT_EQ(dish.error.figures[0], 361.0);
    const cwcalc::RequestOrError plain = read_words({"90", "6", "--check"});
    EXPECT_EQ(plain.request.can.flare_mouth_mm, 0.0);
    EXPECT_EQ(plain.request.can.flare_length_mm, 0.0);
}

// Each limit the command line states is taken at its edge and refused just
// past it: the can from 1 mm to 10 m across (inside, however it is given),
// a hole of at most 40 mm and a back at most 50 mm in.
TEST(Options, EachLimitIsTakenAtItsEdgeAndRefusedPastIt) {
    using cwcalc::ErrorCode;
    struct Case {
        std::vector<std::string> words;
        ErrorCode error;
    };
    const std::vector<Case> cases = {
        {{"--check", "1", "6"}, ErrorCode::none},
        {{"--check", "0.999", "6"}, ErrorCode::diameter_out_of_range},
        {{"--check", "10000", "6"}, ErrorCode::none},
        {{"--check", "10000.01", "6"}, ErrorCode::diameter_out_of_range},
        // 1.5 less two walls of 0.25 is 1 mm exactly.
        {{"--outer=1.5", "--wall=0.25", "6"}, ErrorCode::none},
        {{"--outer=1.499", "--wall=0.25", "6"}, ErrorCode::inner_out_of_range},
        {{"--outer=10000.5", "--wall=0.25", "6"}, ErrorCode::none},
        {{"--outer=10000.51", "--wall=0.25", "6"}, ErrorCode::inner_out_of_range},
        // A wall is refused for itself only from half the outer diameter;
        // short of that the inner diameter left is what is too small.
        {{"--outer=10", "--wall=4.8", "6"}, ErrorCode::inner_out_of_range},
        {{"--outer=10", "--wall=5", "6"}, ErrorCode::wall_out_of_range},
        {{"--template=-", "--hole=40", "90", "6"}, ErrorCode::none},
        {{"--template=-", "--hole=40.01", "90", "6"}, ErrorCode::hole_out_of_range},
        {{"--template=-", "--back-inset=50", "90", "6"}, ErrorCode::none},
        {{"--template=-", "--back-inset=50.01", "90", "6"}, ErrorCode::back_inset_out_of_range},
        // f/D from 0.2 to 3, given or from an offset dish's depth (600 x 600
        // mm: f/D = 600 / (16 depth), 0.2 at 187.5 mm, 3 at 12.5 mm); a
        // dish up to 100 m and at least twice the can's outer diameter.
        {{"--dish=600", "--fd=0.2", "90", "6"}, ErrorCode::none},
        {{"--dish=600", "--fd=0.19", "90", "6"}, ErrorCode::f_over_d_out_of_range},
        {{"--dish=600", "--fd=3", "90", "6"}, ErrorCode::none},
        {{"--dish=600", "--fd=3.01", "90", "6"}, ErrorCode::f_over_d_out_of_range},
        {{"--offset-dish=600x600", "--depth=187.5", "90", "6"}, ErrorCode::none},
        {{"--offset-dish=600x600", "--depth=187.6", "90", "6"}, ErrorCode::f_over_d_out_of_range},
        {{"--offset-dish=600x600", "--depth=12.5", "90", "6"}, ErrorCode::none},
        {{"--offset-dish=600x600", "--depth=12.4", "90", "6"}, ErrorCode::f_over_d_out_of_range},
        {{"--dish=100000", "--fd=0.4", "90", "6"}, ErrorCode::none},
        {{"--dish=100000.1", "--fd=0.4", "90", "6"}, ErrorCode::dish_too_big},
        {{"--dish=184", "--fd=0.4", "--wall=1", "90", "6"}, ErrorCode::none},
        {{"--dish=183.9", "--fd=0.4", "--wall=1", "90", "6"}, ErrorCode::dish_too_small},
        // A negative number is refused as one wherever it stands, the first
        // argument too, not taken for a cluster of short options.
        {{"-5", "--check", "6"}, ErrorCode::negative_number},
        {{"--check", "90", "-6"}, ErrorCode::negative_number},
    };
    for (const Case& c : cases) {
        const cwcalc::RequestOrError read = read_words(c.words);
        EXPECT_EQ(read.error.code, c.error) << c.words[0] << " " << c.words[1];
    }
}

TEST(Options, ChannelsAndTheS1pFile) {
    using cwcalc::ErrorCode;
    struct Case {
        std::vector<std::string> words;
        ErrorCode error;
    };
    const std::vector<Case> cases = {
        {{"--channels=1-11", "90", "6"}, ErrorCode::none},
        // The channels are the design channel's band's.
        {{"--channels=1-11", "38", "36"}, ErrorCode::channels_not_in_band},
        {{"--channels=1-9", "--band=6", "30", "5"}, ErrorCode::none},
        {{"--channels=1-11", "--mhz=2437", "90"}, ErrorCode::channels_with_mhz},
        {{"--s1p=can.s1p", "90", "6"}, ErrorCode::none},
        {{"--s1p=-", "90", "6"}, ErrorCode::none},
        {{"--s1p=", "90", "6"}, ErrorCode::s1p_name_empty},
        {{"--s1p=-", "--json", "90", "6"}, ErrorCode::s1p_and_json},
        {{"--s1p=-", "--pattern=-", "90", "6"}, ErrorCode::s1p_and_drawing},
        {{"--s1p=-", "--template=-", "90", "6"}, ErrorCode::s1p_and_drawing},
        {{"--s1p=-", "--pattern=beam.svg", "90", "6"}, ErrorCode::none},
    };
    for (const Case& c : cases) {
        const cwcalc::RequestOrError read = read_words(c.words);
        EXPECT_EQ(read.error.code, c.error) << c.words[0] << " " << c.words[1];
    }
    const cwcalc::RequestOrError read = read_words({"--channels=1,6,11", "--s1p=a.s1p", "90", "6"});
    ASSERT_EQ(read.request.channels.count, 3U);
    EXPECT_EQ(read.request.channels.channels[2].mhz, 2462.0);
    EXPECT_STREQ(read.request.s1p_path, "a.s1p");
}

}  // namespace
