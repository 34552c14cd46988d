#!/usr/bin/env bash
# The file writer's Windows code, built with MinGW-w64 and run under Wine,
# so that the same tests run whatever system the build is for.
# Usage: windows_checks.sh SOURCE_DIR BUILD_DIR
# Exit status 77 means skipped (a tool it needs is missing).
set -euo pipefail
source_dir=$1 build_dir=$2
need() { command -v "$1" >/dev/null || { echo "skipped: $1 not installed (Debian: $2)"; exit 77; }; }
need x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
need wine wine
work="$build_dir/windows-files"
rm -rf "$work"
mkdir -p "$work/scratch"
x86_64-w64-mingw32-g++ -std=c++17 -O1 -static -Wall -Wextra -Werror -I"$source_dir" \
  -o "$work/test.exe" "$source_dir/tests/windows_files_test.cpp" "$source_dir/files/files.cpp" "$source_dir/files/windows.cpp"
export WINEDEBUG=-all WINEPREFIX="$build_dir/wine-prefix"
(cd "$work" && setarch x86_64 -R wine test.exe 'scratch')
