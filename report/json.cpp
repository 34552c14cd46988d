// The JSON writer: separators and layout in one place.
#include "report/json.h"

#include <cmath>
#include <cstring>

namespace cwcalc {
namespace {

// A line break and the indent of the given number of levels.
void put_indent(Sink& out, std::size_t levels) {
    put(out, "\n%*s", static_cast<int>(2 * levels), "");
}

// How many of the open containers lay their items out one a line: each
// indents what it holds by one level more (a one-line container by none).
std::size_t lines_levels(const JsonWriter& json) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < json.depth; ++i) {
        count += json.levels[i].layout == Layout::lines ? 1U : 0U;
    }
    return count;
}

// Writes what comes before the next item of the open container, and the
// key when there is one.
void next_item(JsonWriter& json, const char* key) {
    Sink& out = *json.out;
    if (json.depth > 0) {
        JsonWriter::Level& level = json.levels[json.depth - 1];
        if (level.layout == Layout::lines) {
            put(out, "%s", level.empty ? "" : ",");
            put_indent(out, lines_levels(json));
        } else if (json.break_next) {
            put(out, "%s", level.empty ? "" : ",");
            put_indent(out, lines_levels(json) + 1);
        } else {
            put(out, "%s", level.empty ? "" : ", ");
        }
        level.empty = false;
        json.break_next = false;
    }
    if (key != nullptr) {
        put(out, "\"%s\": ", key);
    }
}

void begin(JsonWriter& json, const char* key, Layout layout, char opening, char closing) {
    next_item(json, key);
    put(*json.out, "%c", opening);
    if (json.depth < MAX_JSON_DEPTH) {
        json.levels[json.depth] = {layout, closing, true};
        ++json.depth;
    }
}

}  // namespace

JsonWriter json_writer(Sink& out) {
    JsonWriter json;
    json.out = &out;
    return json;
}

void json_begin_object(JsonWriter& json, const char* key, Layout layout) {
    begin(json, key, layout, '{', '}');
}

void json_begin_array(JsonWriter& json, const char* key, Layout layout) {
    begin(json, key, layout, '[', ']');
}

void json_end(JsonWriter& json) {
    if (json.depth == 0) {
        return;
    }
    --json.depth;
    const JsonWriter::Level& level = json.levels[json.depth];
    if (level.layout == Layout::lines && !level.empty) {
        put_indent(*json.out, lines_levels(json));
    }
    put(*json.out, "%c", level.closing);
    json.break_next = false;
    if (json.depth == 0) {
        put(*json.out, "\n");
    }
}

void json_break_line(JsonWriter& json) { json.break_next = true; }

void json_number(JsonWriter& json, const char* key, double value) {
    next_item(json, key);
    if (std::isfinite(value)) {
        put(*json.out, "%.17g", value);
    } else {
        put(*json.out, "null");
    }
}

void json_model_number(JsonWriter& json, const char* key, double value) {
    next_item(json, key);
    if (std::isfinite(value)) {
        put(*json.out, "%.6g", value);
    } else {
        put(*json.out, "null");
    }
}

void json_integer(JsonWriter& json, const char* key, std::int32_t value) {
    next_item(json, key);
    put(*json.out, "%d", value);
}

void json_bool(JsonWriter& json, const char* key, bool value) {
    next_item(json, key);
    put(*json.out, "%s", value ? "true" : "false");
}

void json_string(JsonWriter& json, const char* key, const char* text) {
    json_string(json, key, text, std::strlen(text));
}

void json_string(JsonWriter& json, const char* key, const char* text, std::size_t length) {
    next_item(json, key);
    Sink& out = *json.out;
    put(out, "\"");
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            put(out, "\\%c", c);
        } else if (c == '\n') {
            put(out, "\\n");
        } else if (c < 0x20) {
            put(out, "\\u%04x", c);
        } else {
            put(out, "%c", c);
        }
    }
    put(out, "\"");
}

void json_null(JsonWriter& json, const char* key) {
    next_item(json, key);
    put(*json.out, "null");
}

void json_number_pair(JsonWriter& json, const char* key, double low, double high) {
    json_begin_array(json, key, Layout::one_line);
    json_number(json, nullptr, low);
    json_number(json, nullptr, high);
    json_end(json);
}

void json_range(JsonWriter& json, const char* key, double low, double high) {
    if (std::isfinite(low) && std::isfinite(high)) {
        json_number_pair(json, key, low, high);
    } else {
        json_null(json, key);
    }
}

}  // namespace cwcalc
