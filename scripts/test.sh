#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# under a virtual X server. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTIC_BUILD_DIR:-$root/build/test}"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"
# Optimised as the program ships, but without debug information: it nearly
# doubles the compile time and a test run never reads it.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVANTIC_BUILD_TESTS=ON -DVANTIC_BUILD_BENCH=ON
cmake --build "$build" --parallel "$jobs"
cd "$build"
# Tests never read the user's real home or settings.
export HOME="$build/test-home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure --parallel "$jobs" --timeout 300
