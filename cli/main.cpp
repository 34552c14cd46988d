#include <cstdio>

#include "cli.h"

int main(int argc, char** argv) { return cwcalc::run_cwcalc(argc, argv, stdout); }
