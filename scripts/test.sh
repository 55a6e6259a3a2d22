#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the headless tests and the window tests (on virtual X servers) in one pass. Exits
# non-zero on any failure; prints the time of each phase, every failed and
# every skipped test case with its reason. A compiler warning in the build
# fails it too, with g++ 12 (Debian 12's, which the tree is kept free of
# warnings with); another compiler's warnings are listed only, so that a newer
# compiler's new warnings do not fail the suite (nor ever the run command).
#
#   scripts/test.sh              optimised build in build/release, beside
#                                the program that scripts/run.sh builds
#   scripts/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer
#                                build in build/sanitize
#   scripts/test.sh --repeat-gui N
#                                then runs the window test programs N
#                                times more, on the same virtual X servers,
#                                to catch a window test that fails now and then
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# CMAKE_BUILD_PARALLEL_LEVEL limits the build and the test run on a shared machine.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The tests spend about half their time waiting (on the X server, the
# toolkit, child processes): two at a time per core keep the cores busy.
test_jobs=$((jobs * 2))

usage="usage: scripts/test.sh [--sanitize] [--repeat-gui N]"
sanitize=0
repeat_gui=0
while [ "$#" -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=1 ;;
    --repeat-gui)
      if [ "$#" -lt 2 ] || ! [[ "$2" =~ ^[1-9][0-9]{0,3}$ ]]; then
        echo "$usage (N a count from 1 to 9999)" >&2
        exit 2
      fi
      repeat_gui="$2"
      shift
      ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done

if [ "$sanitize" -eq 1 ]; then
  build="${VANTIC_BUILD_DIR:-$root/build/sanitize}"
  # -O1 keeps the sanitized tests fast enough; -g1 gives the reports their
  # file and line numbers at little compile cost.
  flags="-O1 -g1 -DNDEBUG"
  sanitize_option=ON
  export VANTIC_TEST_TIMEOUT_SCALE=3
else
  # The run command's folder and flags: the libraries are compiled once for
  # both commands, and the tests run against the program as it ships.
  build="${VANTIC_BUILD_DIR:-$root/build/release}"
  # No debug information: it nearly doubles the compile time and a test run
  # never reads it.
  flags="-O2 -DNDEBUG"
  sanitize_option=OFF
  export VANTIC_TEST_TIMEOUT_SCALE=1
fi

phases=()
phase_started=$SECONDS
phase_done() {
  phases+=("$(printf '%-16s %5d s' "$1" $((SECONDS - phase_started)))")
  phase_started=$SECONDS
}
print_phases() {
  echo "test: time per phase"
  local p
  for p in "${phases[@]}"; do echo "  $p"; done
}

bash "$root/scripts/install-deps.sh"
phase_done install
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
  -DVANTIC_BUILD_TESTS=ON -DVANTIC_BUILD_BENCH=ON -DVANTIC_SANITIZE="$sanitize_option"
phase_done configure
build_log="$build/build-output.txt"
cmake --build "$build" --parallel "$jobs" 2>&1 | tee "$build_log"
phase_done build

# What this build compiled warned of nothing (a file compiled before keeps
# its warnings to itself: ccache replays them, an up-to-date object has none).
# The compiler is the one CMake found, as it wrote it down at the first configure.
compiler_file="$(find "$build/CMakeFiles" -maxdepth 2 -name CMakeCXXCompiler.cmake -print -quit)"
compiler="$(sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' "$compiler_file" 2>/dev/null || true)"
compiler_version="$(sed -n 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")$/\1/p' "$compiler_file" 2>/dev/null || true)"
sanitize_flag=()
[ "$sanitize" -eq 1 ] && sanitize_flag=(--sanitize)
status=0
bash "$root/scripts/check-build-warnings.sh" "$build_log" "$compiler" "$compiler_version" "${sanitize_flag[@]}" ||
  status=1
warnings_status=$status

cd "$build"
# Tests never read the user's real home or settings.
export HOME="$build/test-home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# No accessibility bus or dconf: GTK would look for them over D-Bus, which a
# test machine may not run, and a start-up waiting on it can hang a test.
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
# The program offers automation on the session bus: under test it must not
# reach the user's bus. The automation tests start private buses of their own.
export DBUS_SESSION_BUS_ADDRESS="disabled:"
reports="$build/test-reports"
rm -rf "$reports"
mkdir -p "$reports"

if [ "$sanitize" -eq 1 ]; then
  # Any finding fails its test; the reports go to the test's output.
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Only libraries' own caches are left out of the leak check.
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
  # Leaks are checked where only our code runs; GTK, GLib and fontconfig keep
  # caches for the life of the process that LeakSanitizer cannot tell from leaks.
  headless_asan="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
  gui_asan="detect_leaks=0:strict_string_checks=1:check_initialization_order=1"
else
  headless_asan="${ASAN_OPTIONS-}"
  gui_asan="${ASAN_OPTIONS-}"
fi

failed_entries="$build/test-failed-entries.txt"
: >"$failed_entries"
# run_ctest <ctest arguments…>: also notes the entries that failed.
run_ctest() {
  local result=0
  rm -f Testing/Temporary/LastTestsFailed.log
  ctest --output-on-failure "$@" || result=1
  if [ -f Testing/Temporary/LastTestsFailed.log ]; then
    cat Testing/Temporary/LastTestsFailed.log >>"$failed_entries"
  fi
  return "$result"
}

# One virtual X server per window-test slot; ctest hands each window test one
# of them for its whole run, so tests that move the pointer or type never
# share a display (cmake/with-test-display.sh). Headless tests see no display
# at all: one that needs a window is mislabelled. Both kinds run in one pass:
# window tests spend much of their time waiting on the X server and the
# toolkit, and the headless tests beside them use that time.
# shellcheck source=scripts/test-displays.sh
source "$root/scripts/test-displays.sh"
start_test_displays "$test_jobs" "$build/test-displays.json"
trap stop_test_displays EXIT
# A window test program that cannot reach a display must fail, never skip.
# It waits ten seconds for the display first: it does so beside the tests.
no_display_output="$build/test-no-display.txt"
check_no_display_fails "$build" >"$no_display_output" 2>&1 &
no_display_check=$!
# The displays bound the window tests to test_jobs at a time; the headless
# tests may add one process per core.
DISPLAY="" WAYLAND_DISPLAY="" ASAN_OPTIONS="$headless_asan" VANTIC_WINDOW_TEST_ASAN_OPTIONS="$gui_asan" \
  run_ctest --parallel "$((test_jobs + jobs))" --resource-spec-file "$build/test-displays.json" || status=1
phase_done "tests"

# The window tests again, N passes: each pass runs every window test once
# more and a test that fails in any pass fails the run.
for ((pass = 1; pass <= repeat_gui; pass++)); do
  echo "test: window tests, repetition $pass of $repeat_gui"
  DISPLAY="" WAYLAND_DISPLAY="" VANTIC_WINDOW_TEST_ASAN_OPTIONS="$gui_asan" \
    run_ctest -L '^gui$' -LE '^bench$' --parallel "$test_jobs" --resource-spec-file "$build/test-displays.json" || status=1
done
if [ "$repeat_gui" -gt 0 ]; then
  phase_done "window repeats"
fi

no_display_status=0
wait "$no_display_check" || no_display_status=1
cat "$no_display_output"
if [ "$no_display_status" -ne 0 ]; then
  status=1
fi
stop_test_displays
trap - EXIT
phase_done "no-display check"

python3 "$root/scripts/test-report.py" "$reports" "$failed_entries" || status=1
if [ "$warnings_status" -ne 0 ]; then
  echo "test: FAILED: compiler warnings in the build (listed after the build above)" >&2
fi
phase_done report
print_phases
exit "$status"
