#!/usr/bin/env bash
# What a user or a distribution gets: the installed tree, the manual page,
# the hardening of the executable and the packages.
# Usage: release_checks.sh install|completions|windows-readme|manpage|readme|hardening|package|lintian SOURCE_DIR BUILD_DIR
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
  for file in share/man/man1/cwcalc.1.gz share/doc/cwcalc/LICENSE share/doc/cwcalc/copyright \
    share/doc/cwcalc/changelog.gz; do
    [ -f "$work/prefix/$file" ] || fail "no $file"
  done
  report=$("$work/prefix/bin/cwcalc" 90 6)
  grep -qx 'Probe Length (mm): 30.754253 (1.210797 in)' <<<"$report" ||
    fail "the installed cwcalc does not print the report"
  echo "installed bin/cwcalc, the compressed manual page, licence, copyright and changelog"
  ;;
completions)
  # As installed: bash completes from the file it would load, called as
  # readline calls it; then bash, zsh and fish complete lines typed at them.
  cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
  share="$work/prefix/share"
  for file in bash-completion/completions/cwcalc zsh/site-functions/_cwcalc \
    fish/vendor_completions.d/cwcalc.fish; do
    [ -f "$share/$file" ] || fail "no share/$file installed"
  done
  # complete_words WORD... : what bash offers for the last word.
  complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _cwcalc
      printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/cwcalc" "$@"
  }
  [ "$(complete_words cwcalc --ban)" = "--band=" ] || fail "bash does not complete --ban to --band="
  [ "$(complete_words cwcalc --band= | tr '\n' ' ')" = "--band=2.4 --band=5 --band=6 " ] ||
    fail "bash does not complete the bands"
  complete_words cwcalc --band=6 31 23 | grep -qx 233 || fail "bash does not complete 6 GHz channel 233"
  [ -z "$(complete_words cwcalc --band=6 3)" ] || fail "bash offers channels in place of the diameter"
  [ "$(complete_words cwcalc --band = 5 | tr '\n' ' ')" = "5 " ] ||
    fail "bash does not complete a band split at its ="
  # What each shell lists at a TAB, typed on a terminal: a line, and the band
  # whose channels it lists (in numeric order, as --list-channels gives
  # them), "bands" for the band names, or "nothing" where no channel fits.
  cases=(
    "cwcalc 90 |2.4"
    "cwcalc --band 5 40 |5"
    "cwcalc -b 6 30 |6"
    "cwcalc --band=5GHz 40 |5"
    "cwcalc -b6g 30 |6"
    "cwcalc --outer=41 |2.4"
    "cwcalc -b5 --circumference 130 |5"
    "cwcalc --check --dish 600 --fd 0.4 90 |2.4"
    "cwcalc --band |bands"
    "cwcalc --mhz=5800 38 |nothing"
    "cwcalc --mhz 5800 38 |nothing"
    "cwcalc 90 6 |nothing"
  )
  # listed SHELL LINE: what the shell lists for the line and a TAB.
  # shellcheck disable=SC2016 # fish expands $argv, not this shell
  listed() {
    case $1 in
    bash) python3 "$source_dir/tests/shell_completion.py" bash \
      "$share/bash-completion/completions/cwcalc" "$work" "$2" ;;
    zsh) python3 "$source_dir/tests/shell_completion.py" zsh "$share/zsh/site-functions/_cwcalc" \
      "$work" "$2" ;;
    fish) fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
      "$share/fish/vendor_completions.d/cwcalc.fish" "$2" | cut -f1 ;;
    esac
  }
  checked=bash
  shells=(bash)
  if command -v zsh >/dev/null; then
    zsh -n "$share/zsh/site-functions/_cwcalc" || fail "zsh cannot parse _cwcalc"
    shells+=(zsh)
  else
    echo "zsh not installed (Debian: zsh): _cwcalc not tried"
  fi
  if command -v fish >/dev/null; then
    fish --no-execute "$share/fish/vendor_completions.d/cwcalc.fish" || fail "fish cannot parse cwcalc.fish"
    # Sourced without a word on stderr, and an option that takes a file
    # offers the files of the folder.
    mkdir "$work/files" && touch "$work/files/can.svg"
    # shellcheck disable=SC2016 # fish expands $argv, not this shell
    offered=$(cd "$work/files" && fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
      "$share/fish/vendor_completions.d/cwcalc.fish" "cwcalc --template=c" 2>&1 | cut -f1)
    [ "$offered" = "--template=can.svg" ] || fail "fish offers for '--template=c': $offered"
    shells+=(fish)
  else
    echo "fish not installed (Debian: fish): cwcalc.fish not tried"
  fi
  command -v python3 >/dev/null || { echo "skipped: python3 not installed"; exit 77; }
  for shell in "${shells[@]}"; do
    for case in "${cases[@]}"; do
      line=${case%|*} want=${case##*|}
      got=$(listed "$shell" "$line" | tr '\n' ' ')
      case $want in
      bands) expected="2.4 5 6 " ;;
      nothing) expected="" ;;
      *) expected=$("$build_dir/cwcalc" --list-channels --band="$want" | cut -f2 | sort -n | tr '\n' ' ') ;;
      esac
      if [ "$want" = nothing ]; then
        # Either no list, the line as typed (perhaps with a "-" added), or no number.
        rest=$got
        [[ $rest == "line: "* ]] && rest=${rest#"line: ${line% }"}
        ! grep -q '[0-9]' <<<"$rest" || fail "$shell offers channels for '$line': $got"
      else
        [ "$got" = "$expected" ] || fail "$shell lists for '$line': $got; expected $expected"
      fi
    done
  done
  checked=${shells[*]}
  echo "completions installed and tried on a terminal with ${checked// /, }: ${#cases[@]} lines each"
  ;;
windows-readme)
  # The zip's README.txt: plain text with CRLF line ends, no Markdown marks.
  text="$build_dir/doc/README.txt"
  [ -s "$text" ] || fail "no $text"
  [ "$(grep -vc $'\r$' "$text")" = 0 ] || fail "README.txt has lines without CRLF"
  ! grep -q '^```\|^#' "$text" || fail "README.txt keeps Markdown fences or heading marks"
  for part in 'cwcalc.exe 90 6' 'LICENSE.txt' 'classic form' 'options form'; do
    grep -q "$part" "$text" || fail "README.txt does not say '$part'"
  done
  echo "README.txt: $(wc -l <"$text") CRLF lines of plain text"
  ;;
manpage)
  need groff
  page="$build_dir/doc/cwcalc.1"
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT "EXIT STATUS" EXAMPLES NOTES; do
    grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "no section $section"
  done
  # The version comes from the build, as the program's own does.
  version=$("$build_dir/cwcalc" --version | sed -n 's/^cwcalc \([^ ]*\) .*/\1/p')
  grep -q "^\.TH CWCALC 1 \".*\" \"cwcalc $version\"" "$page" || fail "the page does not say version $version"
  # The limits the page states are those the program refuses beyond.
  text=$(sed 's/\\ / /g' "$page")
  for refused in "--mhz=0.5 90:frequency" "--check 0.5 6:diameter" "--dish=600 --fd=9 90 6:f/D" \
    "--length=0.5 90 6:length"; do
    words=${refused#*:}
    # shellcheck disable=SC2086 # the arguments are split on purpose
    range=$({ "$build_dir/cwcalc" ${refused%%:*} 2>&1 || true; } | sed -n "s|.*$words must be from \([^;(]*[^;( ]\).*|\1|p")
    [ -n "$range" ] || fail "no range in the refusal of ${refused%%:*}"
    grep -qF "from $range" <<<"$text" || fail "the page does not say from $range"
  done
  echo "manual page of cwcalc $version renders without warnings, has every section and the limits"
  need python3
  python3 "$source_dir/tests/doc_checks.py" manual-keys "$page" "$build_dir/cwcalc"
  # Each option its own paragraph, as man shows the page (Debian: man-db),
  # and every example runs.
  need man
  mkdir "$work/examples"
  python3 "$source_dir/tests/doc_checks.py" manual-options "$page" "$build_dir/cwcalc" "$work/examples"
  ;;
readme)
  need python3
  python3 "$source_dir/tests/doc_checks.py" readme "$source_dir/README.md" "$build_dir/cwcalc" "$work"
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
  grep -Eq "__v?fprintf_chk" <<<"$imports" || fail "not built with _FORTIFY_SOURCE"
  needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | tr '\n' ' ')
  [ "$needed" = "libc.so.6 " ] || fail "needs more than libc at run time: $needed"
  echo "PIE, full RELRO, stack protector, _FORTIFY_SOURCE; needs only libc at run time"
  ;;
package)
  need cpack
  (cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
  tgz=$(ls "$work"/out/*.tar.gz)
  listing=$(tar -tzf "$tgz")
  grep -q '/bin/cwcalc$' <<<"$listing" || fail "tar.gz has no bin/cwcalc"
  grep -q '/share/man/man1/cwcalc.1.gz$' <<<"$listing" || fail "tar.gz has no manual page"
  grep -q '/share/doc/cwcalc/LICENSE$' <<<"$listing" || fail "tar.gz has no licence"
  if command -v dpkg-deb >/dev/null; then
    deb=$(ls "$work"/out/*.deb)
    listing=$(dpkg-deb -c "$deb")
    grep -q ' ./usr/bin/cwcalc$' <<<"$listing" || fail ".deb has no /usr/bin/cwcalc"
    for file in usr/share/man/man1/cwcalc.1.gz usr/share/doc/cwcalc/copyright \
      usr/share/doc/cwcalc/changelog.gz usr/share/bash-completion/completions/cwcalc \
      usr/share/zsh/site-functions/_cwcalc usr/share/fish/vendor_completions.d/cwcalc.fish; do
      grep -q " ./$file\$" <<<"$listing" || fail ".deb has no /$file"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = cwcalc ] || fail ".deb is not named cwcalc"
    dpkg-deb -f "$deb" Version Depends Maintainer Description Section | sed 's/^/  /'
    dpkg-deb -x "$deb" "$work/root"
    report=$("$work/root/usr/bin/cwcalc" 76.2 36)
    grep -qx 'probe pos (Ch161): 14.068336' <<<"$report" ||
      fail "the packaged cwcalc does not print the report"
  fi
  echo "packages: $(cd "$work/out" && printf '%s ' ./*.deb ./*.tar.gz)"
  ;;
lintian)
  # A package as a packager would build it: in its own tree, with a real
  # maintainer address.
  need lintian
  need dpkg-deb
  cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCWCALC_MAINTAINER="cwcalc packager <packager@cwcalc.example.org>" >/dev/null
  cmake --build "$work/build" --parallel >/dev/null
  (cd "$work" && cpack --config "$work/build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null)
  deb=$(ls "$work"/out/*.deb)
  # A --no-cfg run, so that no local lintian profile hides a tag.
  tags=$(lintian --no-cfg --display-info "$deb" 2>&1 || true)
  [ -z "$tags" ] || echo "$tags"
  ! grep -q '^[EW]: ' <<<"$tags" || fail "lintian reports errors or warnings"
  echo "lintian: no error or warning on $(basename "$deb")"
  ;;
*) fail "unknown check $mode" ;;
esac
