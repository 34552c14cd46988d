#include <cstdio>

#include "cli/driver.h"

int main(int argc, char** argv) { return cwcalc::run_cwcalc(argc, argv, stdout, stderr); }
