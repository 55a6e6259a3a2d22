#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# under a virtual X server. Exits non-zero on any failure.
#
#   scripts/test.sh              optimised build in build/release, beside
#                                the program that scripts/run.sh builds
#   scripts/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer
#                                build in build/sanitize
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# CMAKE_BUILD_PARALLEL_LEVEL limits the build and the test run on a shared machine.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

sanitize=0
case "${1-}" in
  "") ;;
  --sanitize) sanitize=1 ;;
  *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
esac

if [ "$sanitize" -eq 1 ]; then
  build="${VANTIC_BUILD_DIR:-$root/build/sanitize}"
  # -O1 keeps the sanitized tests fast enough; -g1 gives the reports their
  # file and line numbers at little compile cost.
  flags="-O1 -g1 -DNDEBUG"
  sanitize_option=ON
  timeout=900
else
  # The run command's folder and flags: the libraries are compiled once for
  # both commands, and the tests run against the program as it ships.
  build="${VANTIC_BUILD_DIR:-$root/build/release}"
  # No debug information: it nearly doubles the compile time and a test run
  # never reads it.
  flags="-O2 -DNDEBUG"
  sanitize_option=OFF
  timeout=300
fi

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
  -DVANTIC_BUILD_TESTS=ON -DVANTIC_BUILD_BENCH=ON -DVANTIC_SANITIZE="$sanitize_option"
cmake --build "$build" --parallel "$jobs"
cd "$build"
# Tests never read the user's real home or settings.
export HOME="$build/test-home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# No accessibility bus or dconf: GTK would look for them over D-Bus, which a
# test machine may not run, and a start-up waiting on it can hang a test.
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory

run_ctest() {
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout "$timeout" "$@"
}

if [ "$sanitize" -eq 0 ]; then
  status=0
  run_ctest --label-exclude gui || status=1
  # Window tests running at once share the display's pointer and keyboard; a
  # test whose input another test's window took gets one more run. A real
  # fault fails both.
  run_ctest --label-regex gui --repeat until-pass:2 || status=1
  exit "$status"
fi

# Any finding fails its test; the reports go to the test's output.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Only libraries' own caches are left out of the leak check.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
status=0
# Leaks are checked where only our code runs; GTK, GLib and fontconfig keep
# caches for the life of the process that LeakSanitizer cannot tell from leaks.
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1" \
  run_ctest --label-exclude gui || status=1
ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1:check_initialization_order=1" \
  run_ctest --label-regex gui || status=1
exit "$status"
