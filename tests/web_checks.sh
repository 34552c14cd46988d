#!/usr/bin/env bash
# The web page, built from the same code with Emscripten, against the console
# program. Builds the page into BUILD_DIR/web-page first.
# Usage: web_checks.sh node|browser SOURCE_DIR BUILD_DIR
#   node     the module under Node on the portability case list
#   browser  the page from disk in Debian's chromium through puppeteer-core:
#            the same cases, then the inputs at desktop and phone widths;
#            screenshots in BUILD_DIR/web-screenshots
# Exit status 77 means skipped (a tool it needs is missing).
set -euo pipefail
mode=$1 source_dir=$2 build_dir=$3
need() { command -v "$1" >/dev/null || { echo "skipped: $1 not installed (Debian: $2)"; exit 77; }; }
need em++ emscripten
need node nodejs
# Debian's Emscripten finds its JavaScript modules there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

page_dir="$build_dir/web-page"
if ! { cmake -S "$source_dir" -B "$page_dir" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/web.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$page_dir.log" 2>&1 &&
  cmake --build "$page_dir" --parallel >>"$page_dir.log" 2>&1; }; then
  cat "$page_dir.log"
  exit 1
fi

case $mode in
node)
  node "$source_dir/web/tests/node.js" "$page_dir/cwcalc.js" "$build_dir/cwcalc"
  ;;
browser)
  need chromium chromium
  [ -d "$source_dir/web/tests/node_modules/puppeteer-core" ] ||
    { echo "skipped: puppeteer-core not installed (npm ci --prefix web/tests)"; exit 77; }
  node "$source_dir/web/tests/browser.js" "$page_dir/cwcalc.html" "$build_dir/cwcalc" \
    "$build_dir/web-screenshots"
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
