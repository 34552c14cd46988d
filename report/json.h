// A small JSON writer over a sink: it places the commas, colons, line
// breaks and indents, and escapes strings, so that a printer only says what
// each member is. Numbers that cannot be written in JSON (NaN, infinities)
// are null.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "report/sink.h"

namespace cwcalc {

// How a container lays out what it holds.
enum class Layout {
    lines,     // one item a line, indented two spaces more than the container's
               // own line
    one_line,  // on one line, ", " between items
};

// Containers open at once, at most.
inline constexpr std::size_t MAX_JSON_DEPTH = 8;

// The writer's place: the sink, and for each open container its layout and
// whether it holds an item yet.
struct JsonWriter {
    Sink* out = nullptr;
    struct Level {
        Layout layout = Layout::lines;
        char closing = '}';  // } or ]
        bool empty = true;
    };
    std::array<Level, MAX_JSON_DEPTH> levels{};
    std::size_t depth = 0;    // containers open
    bool break_next = false;  // the next item of a one-line container starts a line
};

// A writer of one JSON value into out.
JsonWriter json_writer(Sink& out);

// In each call below, key names the member of the open object the value
// is; nullptr for an item of an array or the value at the top.

// Opens an object or an array; close it with json_end.
void json_begin_object(JsonWriter& json, const char* key, Layout layout);
void json_begin_array(JsonWriter& json, const char* key, Layout layout);

// Closes the innermost object or array; an empty one reads {} or [].
// Closing the top value ends the text with a line break.
void json_end(JsonWriter& json);

// Starts the next item of the open one-line container on a line of its own,
// indented as a lines container's items would be.
void json_break_line(JsonWriter& json);

// A number that reads back as the same double (17 significant digits).
void json_number(JsonWriter& json, const char* key, double value);

// A figure of a model, to 6 significant digits: no more than it gives.
void json_model_number(JsonWriter& json, const char* key, double value);

// A whole number.
void json_integer(JsonWriter& json, const char* key, std::int32_t value);

// true or false.
void json_bool(JsonWriter& json, const char* key, bool value);

// A string, escaped: quotes, backslashes and control characters.
void json_string(JsonWriter& json, const char* key, const char* text);

// A string of length bytes, escaped (text need not end in a NUL).
void json_string(JsonWriter& json, const char* key, const char* text, std::size_t length);

// null.
void json_null(JsonWriter& json, const char* key);

// [low, high] with each number as json_number writes it.
void json_number_pair(JsonWriter& json, const char* key, double low, double high);

// [low, high], or null when either is not a finite number.
void json_range(JsonWriter& json, const char* key, double low, double high);

}  // namespace cwcalc
