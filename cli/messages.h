// Text for messages on standard error.
#pragma once

#include <cstdio>

namespace cwcalc {

// Writes text to err with each control character written as \xHH, so that
// an argument holding line breaks cannot add lines of its own to a message
// that a script reads.
void print_quoted(std::FILE* err, const char* text);

}  // namespace cwcalc
