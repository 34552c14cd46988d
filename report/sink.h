// Where formatted bytes go: a stream or a caller's buffer, and the two ways
// of writing into one (printf-formatted text, and user text made safe to
// show on a terminal).
#pragma once

#include <cstddef>
#include <cstdio>

// Lets the compiler check put's format against its arguments.
#if defined(__GNUC__) || defined(__clang__)
#define CWCALC_PRINTF(format_index, first_arg) /* NOLINT(cppcoreguidelines-macro-usage) */ \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define CWCALC_PRINTF(format_index, first_arg)  // NOLINT(cppcoreguidelines-macro-usage)
#endif

namespace cwcalc {

// Where formatted bytes go: straight to a stream, or into a caller's buffer.
struct Sink {
    std::FILE* file = nullptr;  // when set, bytes are written here
    char* bytes = nullptr;      // otherwise collected here
    std::size_t capacity = 0;
    std::size_t length = 0;   // bytes collected so far
    bool overflowed = false;  // the buffer could not hold everything
};

// A sink that writes to file; write errors stay on the stream (ferror).
Sink file_sink(std::FILE* file);

// A sink that collects up to capacity bytes in bytes (not NUL-terminated);
// what does not fit is dropped and sets overflowed.
Sink buffer_sink(char* bytes, std::size_t capacity);

// Appends the printf-formatted text.
void put(Sink& sink, const char* format, ...) CWCALC_PRINTF(2, 3);

// Appends text, with every byte that could mislead a reader or drive a
// terminal written as a visible escape: when text holds a C0 or C1 control,
// DEL, a bidirectional or other invisible format character, or bytes that
// are not UTF-8, the whole text is written in the shell's $'...' form
// ($'9\033[31m0'); otherwise as it is.
void put_quoted(Sink& sink, const char* text);

}  // namespace cwcalc
