// The driver: one invocation, from the argument vector to the exit status.
#pragma once

#include <cstdio>

namespace cwcalc {

// Runs one invocation on its argument vector, writing the report to out and
// the options form's refusals and write errors to err. Returns the exit
// status. Classic form (no option): 0 after a report, 1 after the usage
// text, an unknown channel or a failed write, and nothing ever goes to err.
// Options form: 0 after a report, --help, --version or --list-channels; 2
// after a refusal (nothing on out); 1 when out or the template file could
// not be written. getopt_long may reorder argv.
int run_cwcalc(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace cwcalc
