#!/usr/bin/env bash
# The include-graph check: on the project's tree it passes, and on small
# trees of its own it refuses each way an include can point up (a library on
# the ground floor including one above it, siblings on one layer, a relative
# path climbing out, a library the table does not know) while letting the
# includes that point down, a library's own headers and system headers
# through.
# Usage: include_checks.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
check="$source_dir/scripts/check-includes"
failures=0

if ! output=$("$check" "$source_dir" 2>&1); then
  echo "FAIL: the project's own tree:"
  echo "$output"
  failures=$((failures + 1))
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cwcalc-includes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# expected status | file | its include line | what the case is
cases=(
  '0|design/design.cpp|#include "waveguide/waveguide.h"|a library including one below it'
  '0|report/words.cpp|#include "report/words.h"|a library including its own header'
  '0|report/words.cpp|#include "words.h"|a header beside the file'
  '0|numeric/quadrature.cpp|#include <numeric>|the standard <numeric> is not the numeric library'
  '0|cli/driver.cpp|#include "../files/files.h"|a relative path that points down'
  '0|completions/generate.cpp|#include "cli/options.h"|a tool on the options table'
  '0|modal/modal.cpp|#include "waveguide/waveguide.h"|the modal series including the physics below it'
  '0|solver/solve.cpp|#include "modal/modal.h"|the solver including the modal series below it'
  '1|waveguide/waveguide.cpp|#include "modal/modal.h"|the physics including the modal series above it'
  '1|numeric/complex.h|#include "waveguide/waveguide.h"|the ground floor including the physics'
  '1|waveguide/modes.h|#include "channels/channels.h"|siblings on one layer'
  '1|solver/solve.cpp|#include "match/match.h"|the solver including the probe search above it'
  '1|radiation/open_end.cpp|#include <design/design.h>|a model including the layer above, in angle brackets'
  '1|design/design.cpp|  #  include "report/sink.h"|an indented directive pointing up'
  '1|report/words.cpp|#include "../cli/options.h"|a relative path climbing to the command line'
  '1|cli/driver.cpp|#include "completions/generate.h"|the command line including a tool'
  '1|plots/CMakeLists.txt||a library the table does not know'
)
for row in "${cases[@]}"; do
  IFS='|' read -r expected file include what <<<"$row"
  tree="$scratch/tree"
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/${file%/*}"
  cp "$check" "$tree/scripts/"
  for folder in numeric waveguide channels modal radiation solver match design report files cli completions; do
    mkdir -p "$tree/$folder"
    echo "# $folder" >"$tree/$folder/CMakeLists.txt"
  done
  printf '%s\n' "// $what" "$include" >"$tree/$file"
  "$tree/scripts/check-includes" "$tree" >"$scratch/out" 2>&1
  status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $what ($file: $include): status $status, expected $expected:"
    cat "$scratch/out"
    failures=$((failures + 1))
  elif [ "$expected" = 1 ] && ! grep -qF -e "$file:2: " -e "${file%/*}/ is not in the table" "$scratch/out"; then
    echo "FAIL: $what: the refusal does not name $file and its line:"
    cat "$scratch/out"
    failures=$((failures + 1))
  fi
done

[ "$failures" = 0 ] && echo "include check: ${#cases[@]} trees judged as expected"
[ "$failures" = 0 ]
