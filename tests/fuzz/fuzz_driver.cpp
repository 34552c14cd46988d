// Fuzz target: the whole driver, from an argument vector to the printed text
// and the exit status, in both forms. The input is split at NUL bytes into
// the argument vector (invocation name first; an empty input is an empty
// vector).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/driver.h"
#include "report/version.h"

namespace {

// Whether the argument could make the program write a file: --template,
// --pattern or any abbreviation of them, except with the value "-"
// (standard output). A fuzzer must not write files wherever its input
// points.
bool writes_a_file(const std::string& arg) {
    if (arg.rfind("--t", 0) != 0 && arg.rfind("--p", 0) != 0) {
        return false;
    }
    const std::size_t equals = arg.find('=');
    return equals == std::string::npos || arg.compare(equals, std::string::npos, "=-") != 0;
}

constexpr const char* BANNER_START = "Quorvane Circular Waveguide Calculator V" CWCALC_VERSION " (";

void require(bool condition, const char* what, const std::string& out) {
    if (!condition) {
        std::fprintf(stderr, "%s; output:\n%s\n", what, out.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    if (size > 0) {
        args.emplace_back();
        for (std::size_t i = 0; i < size && args.size() <= 5; ++i) {
            if (data[i] == 0) {
                args.emplace_back();
            } else {
                args.back().push_back(static_cast<char>(data[i]));
            }
        }
    }
    for (const std::string& arg : args) {
        if (writes_a_file(arg)) {
            return -1;  // not added to the corpus
        }
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());
    const bool options_form = cwcalc::is_options_form(argc, argv.data());

    char* out_buffer = nullptr;
    std::size_t out_length = 0;
    char* err_buffer = nullptr;
    std::size_t err_length = 0;
    std::FILE* out = open_memstream(&out_buffer, &out_length);
    std::FILE* err = open_memstream(&err_buffer, &err_length);
    if (out == nullptr || err == nullptr) {
        std::abort();
    }
    const int status = cwcalc::run_cwcalc(argc, argv.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string text(out_buffer, out_length);
    const std::string err_text(err_buffer, err_length);
    std::free(out_buffer);
    std::free(err_buffer);

    if (options_form) {
        require(status == 0 || status == 2, "options form: status is neither 0 nor 2", text);
        if (status == 2) {
            require(text.empty(), "a refusal wrote to stdout", text);
            require(err_text.rfind("cwcalc: ", 0) == 0 && err_text.back() == '\n' &&
                        err_text.find('\n') == err_text.size() - 1,
                    "a refusal is not one line beginning \"cwcalc: \"", err_text);
        } else {
            require(!text.empty() && err_text.empty(), "status 0 without output", text);
        }
        return 0;
    }
    require(err_text.empty(), "the classic form wrote to stderr", err_text);
    require(status == 0 || status == 1, "status is neither 0 nor 1", text);
    require(text.rfind(BANNER_START, 0) == 0, "output does not start with the banner", text);
    if (args.size() != 3) {
        require(status == 1 && text.find("\nUsage: ") != std::string::npos,
                "wrong argument count without usage", text);
    }
    if (status == 0) {
        require(text.find("\nProbe Length (mm): ") != std::string::npos,
                "status 0 without a report", text);
    }
    return 0;
}
