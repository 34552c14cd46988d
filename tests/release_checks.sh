#!/usr/bin/env bash
# What a user or a distribution gets: the installed tree, the manual page,
# the hardening of the executable and the packages.
# Usage: release_checks.sh install|manpage|hardening|package SOURCE_DIR BUILD_DIR
# Exit status 77 means the check was skipped (a tool it needs is missing).
set -euo pipefail
mode=$1 source_dir=$2 build_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 not installed"; exit 77; }; }

case $mode in
install)
  cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
  [ -x "$work/prefix/bin/cwcalc" ] || fail "no bin/cwcalc"
  [ -f "$work/prefix/share/man/man1/cwcalc.1" ] || fail "no share/man/man1/cwcalc.1"
  report=$("$work/prefix/bin/cwcalc" 90 6)
  grep -qx 'Probe Length (mm): 30.754253 (1.210797 in)' <<<"$report" ||
    fail "the installed cwcalc does not print the report"
  echo "installed bin/cwcalc and share/man/man1/cwcalc.1"
  ;;
manpage)
  need groff
  warnings=$(groff -man -ww -z "$source_dir/doc/cwcalc.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION OUTPUT "EXIT STATUS" EXAMPLES NOTES; do
    grep -q "^\.SH \"\?$section\"\?\$" "$source_dir/doc/cwcalc.1" || fail "no section $section"
  done
  echo "manual page renders without warnings and has every section"
  ;;
hardening)
  need readelf
  exe="$build_dir/cwcalc"
  header=$(readelf -h "$exe") segments=$(readelf -l "$exe") dynamic=$(readelf -d "$exe")
  grep -q 'Type:.*DYN' <<<"$header" || fail "not a position-independent executable"
  grep -q GNU_RELRO <<<"$segments" || fail "no RELRO segment"
  grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$dynamic" || fail "RELRO is partial: no BIND_NOW"
  imports=$(readelf --dyn-syms -W "$exe")
  grep -q __stack_chk_fail <<<"$imports" || fail "no stack protector"
  grep -q __fprintf_chk <<<"$imports" || fail "not built with _FORTIFY_SOURCE"
  ! grep -q 'NEEDED.*libstdc++' <<<"$dynamic" || fail "needs libstdc++ at run time"
  echo "PIE, full RELRO, stack protector, _FORTIFY_SOURCE; no libstdc++ at run time"
  ;;
package)
  need cpack
  (cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
  tgz=$(ls "$work"/out/*.tar.gz)
  listing=$(tar -tzf "$tgz")
  grep -q '/bin/cwcalc$' <<<"$listing" || fail "tar.gz has no bin/cwcalc"
  grep -q '/share/man/man1/cwcalc.1$' <<<"$listing" || fail "tar.gz has no manual page"
  if command -v dpkg-deb >/dev/null; then
    deb=$(ls "$work"/out/*.deb)
    listing=$(dpkg-deb -c "$deb")
    grep -q ' ./usr/bin/cwcalc$' <<<"$listing" || fail ".deb has no /usr/bin/cwcalc"
    grep -q ' ./usr/share/man/man1/cwcalc.1$' <<<"$listing" || fail ".deb has no manual page"
    [ "$(dpkg-deb -f "$deb" Package)" = cwcalc ] || fail ".deb is not named cwcalc"
    dpkg-deb -f "$deb" Version Depends Maintainer Description Section | sed 's/^/  /'
    dpkg-deb -x "$deb" "$work/root"
    report=$("$work/root/usr/bin/cwcalc" 76.2 36)
    grep -qx 'probe pos (Ch161): 14.068336' <<<"$report" ||
      fail "the packaged cwcalc does not print the report"
  fi
  echo "packages: $(cd "$work/out" && ls ./*.deb ./*.tar.gz 2>/dev/null | tr '\n' ' ')"
  ;;
*) fail "unknown check $mode" ;;
esac
