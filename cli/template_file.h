// Writing the drilling template to a file.
#pragma once

#include <cstdio>

#include "design/design.h"

namespace cwcalc {

// Writes the template for the design to the file at path: first to a new
// file beside it, then renamed over it, so that an existing file is either
// kept whole or replaced whole. Returns false after a message naming the
// file on err (the partial new file is removed).
bool write_template_file(const char* path, const Design& design, double hole_mm, std::FILE* err);

}  // namespace cwcalc
