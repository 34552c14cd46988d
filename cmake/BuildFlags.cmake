# Flags every cwcalc target is built with, gathered in the interface target
# cwcalc_build_flags.
#
# The printed digits must be the same on every compiler and machine, so the
# floating-point rules are part of the build, not left to defaults:
#  - no contraction of a*b - c*d into a fused multiply-add (GCC fuses across
#    statements whenever the target has FMA, Clang within an expression);
#  - on 32-bit x86, SSE2 double arithmetic instead of x87, whose 80-bit
#    intermediates round twice.
include(CheckCXXSourceCompiles)

if(DEFINED ENV{CI})
  set(_cwcalc_werror_default ON)
else()
  set(_cwcalc_werror_default OFF)
endif()
option(CWCALC_WERROR "Treat compiler warnings as errors (on by default when CI is set)"
       ${_cwcalc_werror_default})

add_library(cwcalc_build_flags INTERFACE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(cwcalc_build_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef -Wnull-dereference
    -ffp-contract=off)
  if(CWCALC_WERROR)
    target_compile_options(cwcalc_build_flags INTERFACE -Werror)
  endif()

  check_cxx_source_compiles("
    #if !defined(__i386__)
    #error not 32-bit x86
    #endif
    int main() { return 0; }" CWCALC_TARGET_I386)
  if(CWCALC_TARGET_I386)
    target_compile_options(cwcalc_build_flags INTERFACE -msse2 -mfpmath=sse)
  endif()
else()
  message(WARNING "cwcalc: no floating-point flags known for ${CMAKE_CXX_COMPILER_ID}; "
                  "check that it neither fuses multiply-add nor keeps excess precision")
endif()
