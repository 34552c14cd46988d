# A static x86-64 Linux executable with the system's GCC and glibc: one
# file that runs on any x86-64 Linux, whatever its C library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CWCALC_STATIC ON)
set(CWCALC_TARGET_NAME linux-x86_64-static)
