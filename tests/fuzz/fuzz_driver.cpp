// Fuzz target: the whole driver, from an argument vector to the printed text
// and the exit status. The input is split at NUL bytes into the argument
// vector (invocation name first; an empty input is an empty vector).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"

namespace {

constexpr const char* BANNER_START = "Quorvane Circular Waveguide Calculator V1.1 (";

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
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);

    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    if (out == nullptr) {
        std::abort();
    }
    const int status = cwcalc::run_cwcalc(static_cast<int>(args.size()), argv.data(), out);
    std::fclose(out);
    const std::string text(buffer, length);
    std::free(buffer);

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
