// The fuzz targets' own promise, run without a fuzzer: an input that names
// a file anywhere (absolute, relative, through any abbreviation of the
// drawings' options, the name after '=' or as the next argument) writes
// nothing outside the target's scratch folder; and every seed of the
// target's corpus passes the target's own checks. Built twice, once with
// the driver and once with the writer's target kinds (CWCALC_FUZZ_WRITER).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The names in folder, "." and ".." aside.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        ADD_FAILURE() << "cannot read " << folder;
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

// The fuzz input for an argument vector: the arguments joined by NUL bytes.
std::string input_of(const std::vector<std::string>& args) {
    std::string input;
    for (std::size_t i = 0; i < args.size(); ++i) {
        input += (i == 0 ? "" : std::string(1, '\0')) + args[i];
    }
    return input;
}

TEST(FuzzTarget, WritesNothingOutsideItsScratchFolder) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string work = tmpdir != nullptr ? tmpdir : "/tmp";
    work += "/cwcalc-fuzz-scratch-test-XXXXXX";
    ASSERT_NE(mkdtemp(work.data()), nullptr);
    const std::string outside = work + "/outside";
    const std::string here = work + "/here";  // the current folder, for relative names
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
    std::string previous(4096, '\0');
    ASSERT_NE(getcwd(previous.data(), previous.size()), nullptr);
    ASSERT_EQ(chdir(here.c_str()), 0);

    const std::string x = outside + "/x";
    const std::vector<std::vector<std::string>> cases = {
        {"cwcalc", "--s1p=" + x, "90", "6"},
        {"cwcalc", "--s1p", x, "90", "6"},
        {"cwcalc", "--s1=" + x, "90", "6"},
        {"cwcalc", "--s=" + x, "90", "6"},
        {"cwcalc", "--template=" + x, "90", "6"},
        {"cwcalc", "--te", x, "90", "6"},
        {"cwcalc", "--pattern=" + x, "90", "6"},
        {"cwcalc", "--pat", x, "90", "6"},
        {"cwcalc", "90", "--s1p=" + x, "6"},  // getopt_long takes options after operands
        {"cwcalc", "--s1p=" + x, "--template=" + outside + "/y", "90", "6"},
        {"cwcalc", "--s1p=x.s1p", "90", "6"},
        {"cwcalc", "--template=../outside/x", "90", "6"},
        {"cwcalc", "--pattern=x.svg", "--mhz=2450", "90"},
    };
    for (const std::vector<std::string>& args : cases) {
        const std::string input = input_of(args);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        EXPECT_TRUE(names_in(outside).empty()) << args[1];
        EXPECT_TRUE(names_in(here).empty()) << args[1];
    }

    ASSERT_EQ(chdir(previous.c_str()), 0);
    rmdir(outside.c_str());
    rmdir(here.c_str());
    EXPECT_EQ(rmdir(work.c_str()), 0) << "something was written in " << work;
}

// Each seed runs through the target (which aborts on a failed check).
TEST(FuzzTarget, EverySeedPassesTheChecks) {
    const std::string corpus = CWCALC_FUZZ_CORPUS;
    const std::vector<std::string> seeds = names_in(corpus);
    ASSERT_FALSE(seeds.empty()) << corpus;
    for (const std::string& seed : seeds) {
        std::ifstream file(corpus + "/" + seed, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        const std::string input = bytes.str();
        SCOPED_TRACE(seed);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}

}  // namespace
