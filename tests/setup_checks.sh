#!/usr/bin/env bash
# The README's test command on a machine without GoogleTest, as root and as
# nobody: GoogleTest's headers and CMake files are hidden in a mount
# namespace of the test's own, and the command runs in a scratch copy of the
# source. It must stop with one line that says what to install, and not
# pass; scripts/run-tests on a tree configured without GoogleTest must fail
# rather than pass with no test; ensure-packages run as nobody must name a
# missing package in one line.
# Needs root (for the mount namespace and to become nobody).
# Exit status 77 means skipped.
# Usage: setup_checks.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
if [ "$(id -u)" != 0 ]; then
  echo "skipped: hiding GoogleTest in a mount namespace and running as nobody need root"
  exit 77
fi
for tool in unshare setpriv; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed (Debian: util-linux)"; exit 77; }
done
if ! unshare -m true 2>/dev/null; then
  echo "skipped: cannot make a mount namespace here"
  exit 77
fi
if ! command -v dpkg-query >/dev/null; then
  echo "skipped: not a Debian system (GoogleTest's files are found through dpkg)"
  exit 77
fi
mapfile -t gtest_folders < <(dpkg -L libgtest-dev 2>&1 | grep -E '^/.*/(gtest|GTest|gmock|GMock)$')
[ ${#gtest_folders[@]} -gt 0 ] || { echo "skipped: libgtest-dev not installed, nothing to hide"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cwcalc-setup.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
tar -C "$source_dir" --exclude='./build*' --exclude=./web/tests/node_modules --exclude=./.git -cf - . |
  tar -C "$scratch" -xf - || { echo "FAIL: cannot copy the source"; exit 1; }
mkdir -p "$scratch/home"
chown -R nobody "$scratch"
test_command=$(sed -n '/<!-- test command -->/,/^```$/p' "$source_dir/README.md" | sed '1,2d;$d')
[ -n "$test_command" ] || { echo "FAIL: no test command in README.md"; exit 1; }

# Runs a command in the scratch copy, as USER, with GoogleTest hidden. npm
# is kept offline, so that the web page's packages are not fetched.
without_gtest() {
  local user=$1
  shift
  local as_user=()
  [ "$user" = nobody ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  # shellcheck disable=SC2016 # the inner shells expand their own arguments
  unshare -m bash -c 'for folder in "${@:2:$1}"; do mount -t tmpfs -o ro none "$folder" || exit 125; done
                      shift $(($1 + 1)); exec "$@"' \
    hide "${#gtest_folders[@]}" "${gtest_folders[@]}" \
    "${as_user[@]}" env HOME="$scratch/home" npm_config_offline=true npm_config_cache="$scratch/home/npm" \
    bash -c 'cd "$1" && shift && eval "$1"' run "$scratch" "$@"
}

failures=0
fail() {
  echo "FAIL: $1"
  printf '    %s\n' "${2//$'\n'/$'\n'    }"
  failures=$((failures + 1))
}

# who | command | a line the output must have | what the case is
cases=(
  "nobody|$test_command|^set-up-tests: GoogleTest not installed.*apt-get install libgtest-dev|the README's test command as nobody"
  "root|$test_command|^set-up-tests: GoogleTest not installed.*apt-get install libgtest-dev|the README's test command as root"
  "nobody|cmake -S . -B build-none -DBUILD_TESTING=ON && scripts/run-tests build-none|^no test ran: |scripts/run-tests with no test configured"
  "nobody|scripts/ensure-packages cmake cwcalc-no-such-package|^ensure-packages: missing cwcalc-no-such-package \(as root: apt-get install cwcalc-no-such-package\)$|ensure-packages as nobody"
)
for row in "${cases[@]}"; do
  IFS='|' read -r user command expected what <<<"$row"
  output=$(without_gtest "$user" "$command" 2>&1)
  status=$?
  if [ "$status" = 0 ]; then
    fail "$what: status 0, expected a failure" "$output"
  elif [ "$status" = 125 ]; then
    fail "$what: could not hide GoogleTest" "$output"
  elif ! grep -qE -- "$expected" <<<"$output"; then
    fail "$what: no line matching $expected" "$output"
  elif grep -q 'tests passed' <<<"$output"; then
    fail "$what: tests ran although GoogleTest is hidden" "$output"
  fi
done
# The README's command stopped before configuring: nothing was built.
[ -e "$scratch/build" ] && fail "the README's test command configured a build without GoogleTest" "$(ls "$scratch/build")"

[ "$failures" = 0 ] && echo "set-up: ${#cases[@]} runs without GoogleTest failed as they should, each saying why"
[ "$failures" = 0 ]
