// The whole executable, run as a child process: its standard output,
// standard error and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

enum class Stdout { Pipe, DevFull, Closed };

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

// Runs cwcalc with the exact argument vector given (argv[0] included, so it
// may be empty) and the given environment.
Outcome run_argv(const std::vector<std::string>& argv, Stdout mode = Stdout::Pipe,
                 const std::vector<std::string>& env = {"LC_ALL=C"}) {
    std::vector<char*> c_argv;
    for (const std::string& arg : argv) {
        c_argv.push_back(const_cast<char*>(arg.c_str()));
    }
    c_argv.push_back(nullptr);
    std::vector<char*> c_env;
    for (const std::string& var : env) {
        c_env.push_back(const_cast<char*>(var.c_str()));
    }
    c_env.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (mode == Stdout::Pipe) {
            dup2(out_pipe[1], 1);
        } else if (mode == Stdout::DevFull) {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, 1);
        } else {
            close(1);
        }
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        execve(CWCALC_EXE, c_argv.data(), c_env.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    Outcome outcome;
    outcome.out = read_all(out_pipe[0]);
    outcome.err = read_all(err_pipe[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return outcome;
}

Outcome run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"cwcalc"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_argv(argv);
}

// The banner and its blank line, with the build date and time.
const std::regex BANNER(
    "Quorvane Circular Waveguide Calculator V1\\.1 "
    "\\((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ( [1-9]|[12][0-9]|3[01]) [0-9]{4} "
    "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\\)\n\n");

// The output after the banner; fails the test when the banner is wrong.
std::string after_banner(const std::string& out) {
    std::smatch match;
    if (!std::regex_search(out, match, BANNER, std::regex_constants::match_continuous)) {
        ADD_FAILURE() << "no banner at the start of:\n" << out;
        return out;
    }
    return match.suffix();
}

std::string usage(const std::string& name) {
    return "Usage: " + name +
           " diameter channel\n"
           "where\n"
           "  diameter = can diameter in mm\n"
           "  channel  = 1-14 for 802.11b, or valid 802.11a channel between 34-161\n";
}

TEST(Executable, BannerCarriesTheBuildDateAndTime) {
    const Outcome outcome = run({"90", "6"});
    after_banner(outcome.out);
    EXPECT_EQ(outcome.err, "");
}

TEST(Executable, WrongArgumentCountPrintsUsageWithTheInvocationName) {
    const std::vector<std::vector<std::string>> argvs = {
        {"/usr/local/bin/cwcalc"},
        {"./cwcalc", "90"},
        {"cw calc", "90", "6", "1"},
        {"cwcalc", "90", "6", "1", "2"},
    };
    for (const std::vector<std::string>& argv : argvs) {
        const Outcome outcome = run_argv(argv);
        EXPECT_EQ(after_banner(outcome.out), usage(argv[0])) << argv.size();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(Executable, MissingInvocationNameShowsCwcalc) {
    // Linux turns an empty vector into a single empty name.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        const Outcome outcome = run_argv(argv);
        EXPECT_EQ(after_banner(outcome.out), usage("cwcalc"));
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST(Executable, ArgumentThatIsNoNumberPrintsUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"", "6"},    {"abc", "6"}, {"+", "6"},  {".", "6"},    {"inf", "6"},
        {"nan", "6"}, {"90", ""},   {"90", "-"}, {"90", "six"}, {"x", "y"},
    };
    for (const std::vector<std::string>& args : cases) {
        const Outcome outcome = run(args);
        EXPECT_EQ(after_banner(outcome.out), usage("cwcalc")) << args[0] << ' ' << args[1];
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST(Executable, ChannelOutsideThePlanIsRejected) {
    const std::vector<std::string> channels = {"15", "33", "35", "165", "0", "-1", "0x10"};
    for (const std::string& channel : channels) {
        const Outcome outcome = run({"90", channel});
        const std::string shown = channel == "0x10" ? "0" : channel;
        EXPECT_EQ(after_banner(outcome.out), "invalid channel " + shown + "\n") << channel;
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "");
    }
}

// The second line of a report names the channel the scans arrived at.
TEST(Executable, ScannedArgumentsReachTheReport) {
    struct Case {
        std::vector<std::string> args;
        std::string first_lines;
    };
    const std::string can_90 = "Waveguide diameter: 90.000000 mm (3.543307 in)\n";
    const std::vector<Case> cases = {
        {{"90", "011"}, can_90 + "Channel: 11 (2462 MHz)\n"},
        {{"90", "6x"}, can_90 + "Channel: 6 (2437 MHz)\n"},
        {{"90", "4294967302"}, can_90 + "Channel: 6 (2437 MHz)\n"},
        {{"90mm", "6"}, can_90 + "Channel: 6 (2437 MHz)\n"},
        {{"9e1", "6"}, can_90 + "Channel: 6 (2437 MHz)\n"},
        {{" 90", " 6"}, can_90 + "Channel: 6 (2437 MHz)\n"},
        {{"+76.2", "36"},
         "Waveguide diameter: 76.200000 mm (3.000000 in)\nChannel: 36 (5180 MHz)\n"},
        {{"1,5", "14"}, "Waveguide diameter: 1.000000 mm (0.039370 in)\nChannel: 14 (2484 MHz)\n"},
        {{"1e999", "1"}, "Waveguide diameter: inf mm (inf in)\nChannel: 1 (2412 MHz)\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.args);
        EXPECT_EQ(after_banner(outcome.out).substr(0, c.first_lines.size()), c.first_lines)
            << c.args[0] << ' ' << c.args[1];
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST(Executable, PrintsTheReferenceReports) {
    const Outcome ch6 = run({"90", "6"});
    EXPECT_EQ(after_banner(ch6.out),
              "Waveguide diameter: 90.000000 mm (3.543307 in)\n"
              "Channel: 6 (2437 MHz)\n"
              "\n"
              "TE11 Cutoff (MHz): 1952.204489\n"
              "TM01 Cutoff (MHz): 2549.835444\n"
              "Guide Wavelength (mm): 205.517308 (8.091233 in)\n"
              "Operating wavelength (mm): 123.017012 (4.843189 in)\n"
              "\n"
              "1/4 Guide Wavelength (probe to back) (mm): 51.379327 (2.022808 in)\n"
              "Probe Length (mm): 30.754253 (1.210797 in)\n"
              "\n"
              "probe pos (Ch1): 52.908531\n"
              "probe pos (Ch11): 49.961605\n"
              "probe pos (Ch14): 48.795807\n"
              "difference between Ch1-Ch11 (mm): 2.946926\n");
    EXPECT_EQ(ch6.status, 0);
    EXPECT_EQ(ch6.err, "");

    const Outcome ch36 = run({"76.2", "36"});
    const std::string body = after_banner(ch36.out);
    EXPECT_EQ(body.substr(0, body.find("\nprobe pos")),
              "Waveguide diameter: 76.200000 mm (3.000000 in)\n"
              "Channel: 36 (5180 MHz)\n"
              "\n"
              "TE11 Cutoff (MHz): 2305.753333\n"
              "TM01 Cutoff (MHz): 3011.616667\n"
              "Guide Wavelength (mm): 64.630993 (2.544527 in)\n"
              "Operating wavelength (mm): 57.874992 (2.278543 in)\n"
              "\n"
              "1/4 Guide Wavelength (probe to back) (mm): 16.157748 (0.636132 in)\n"
              "Probe Length (mm): 14.468748 (0.569636 in)\n");
    EXPECT_NE(body.find("\n\nprobe pos (Ch34): 16.196752\n"), std::string::npos);
    EXPECT_NE(body.find("\nprobe pos (Ch161): 14.068336\n"), std::string::npos);
    EXPECT_EQ(ch36.status, 0);
}

TEST(Executable, CanTooNarrowPrintsNanAndSucceeds) {
    const Outcome outcome = run({"50", "1"});
    const std::string body = after_banner(outcome.out);
    EXPECT_NE(body.find("Guide Wavelength (mm): nan (nan in)\n"), std::string::npos);
    EXPECT_NE(body.find("Operating wavelength (mm): 124.292064 (4.893388 in)\n"),
              std::string::npos);
    EXPECT_NE(body.find("Probe Length (mm): 31.073016 (1.223347 in)\n"), std::string::npos);
    EXPECT_NE(body.find("difference between Ch1-Ch11 (mm): nan\n"), std::string::npos);
    EXPECT_EQ(outcome.status, 0);
}

TEST(Executable, CanJustAboveCutoffKeepsEveryDigit) {
    // 1 ppm above cutoff the guide wavelength hangs on the rounding of each
    // square; a fused multiply-add would print 195292.170919.
    const Outcome outcome = run({"72.843452", "1"});
    EXPECT_NE(outcome.out.find("\nprobe pos (Ch1): 195292.171162\n"), std::string::npos)
        << outcome.out;
}

TEST(Executable, FailedWriteEndsWithStatusOneAndNothingOnStderr) {
    for (const Stdout mode : {Stdout::DevFull, Stdout::Closed}) {
        const Outcome report = run_argv({"cwcalc", "90", "6"}, mode);
        EXPECT_EQ(report.status, 1);
        EXPECT_EQ(report.err, "");
        const Outcome usage_run = run_argv({"cwcalc"}, mode);
        EXPECT_EQ(usage_run.status, 1);
        EXPECT_EQ(usage_run.err, "");
    }
}

TEST(Executable, CommaDecimalLocaleChangesNothing) {
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed "
                        "(localedef -i de_DE -f UTF-8 de_DE.UTF-8 makes it)";
    }
    freelocale(german);
    const std::vector<std::string> german_env = {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"};
    for (const std::vector<std::string>& argv : {std::vector<std::string>{"cwcalc", "76.2", "36"},
                                                 std::vector<std::string>{"cwcalc", "1,5", "6"}}) {
        const Outcome german_run = run_argv(argv, Stdout::Pipe, german_env);
        const Outcome c_run = run_argv(argv);
        EXPECT_EQ(after_banner(german_run.out), after_banner(c_run.out)) << argv[1];
        EXPECT_EQ(german_run.status, 0);
    }
}

// The longest single argument Linux passes to a program.
constexpr std::size_t LONGEST_ARGUMENT = 128 * 1024 - 1;

TEST(Executable, HostileArgumentsGetTheDocumentedOutcome) {
    struct Case {
        std::string diameter;
        std::string channel;
        std::string expected_start;  // what follows the banner
    };
    const std::string usage_text = usage("cwcalc");
    const std::vector<Case> cases = {
        // Longest arguments: a diameter of 131071 digits overflows to inf;
        // 10^k for k >= 32 is 0 modulo 2^32, 10^k - 1 is -1.
        {std::string(LONGEST_ARGUMENT, '1'), "6", "Waveguide diameter: inf mm (inf in)\n"},
        {"90", std::string(LONGEST_ARGUMENT, '9'), "invalid channel -1\n"},
        {"90", "1" + std::string(99999, '0'), "invalid channel 0\n"},
        {"0." + std::string(99990, '0') + "123456789", "6",
         "Waveguide diameter: 0.000000 mm (0.000000 in)\n"},
        {"90." + std::string(99996, '0') + "1", "6",
         "Waveguide diameter: 90.000000 mm (3.543307 in)\n"},
        {std::string(LONGEST_ARGUMENT, ' '), "6", usage_text},
        {std::string(LONGEST_ARGUMENT, '-'), "6", usage_text},
        {"90", std::string(LONGEST_ARGUMENT, 'x'), usage_text},
        // Bytes that are not ASCII, or not UTF-8, where a number should be.
        {"\xff\xfe"
         "90",
         "6", usage_text},
        {"\xc3\x28", "6", usage_text},
        {"\xd9\xa9\xd9\xa0", "6", usage_text},  // Arabic-Indic digits 90
        {"90\xff\xfe", "6\xc3\x28", "Waveguide diameter: 90.000000 mm (3.543307 in)\nChannel: 6 "},
        // Embedded white space and newlines end the number.
        {"9 0", "1 1", "Waveguide diameter: 9.000000 mm (0.354331 in)\nChannel: 1 "},
        {"\n\t90\nmm", "\r\n6\n", "Waveguide diameter: 90.000000 mm (3.543307 in)\nChannel: 6 "},
        {"90", "\n", usage_text},
    };
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome = run({c.diameter, c.channel});
        const auto elapsed = std::chrono::steady_clock::now() - started;
        const std::string body = after_banner(outcome.out);
        EXPECT_EQ(body.substr(0, c.expected_start.size()), c.expected_start)
            << c.diameter.substr(0, 20) << ' ' << c.channel.substr(0, 20);
        EXPECT_EQ(outcome.err, "");
        // Work linear in the length takes milliseconds even for the longest
        // argument; anything quadratic would take minutes.
        EXPECT_LT(elapsed, std::chrono::seconds(5));
    }
}

}  // namespace
