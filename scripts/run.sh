#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
# With --build-only it stops after the build and prints the program's path as
# its last line: .ci/run proves this command with the program built here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTIC_BUILD_DIR:-$root/build/release}"
program="$build/app/VanticStudio"

build_only=0
if [ "${1-}" = "--build-only" ]; then
  build_only=1
  shift
fi

bash "$root/scripts/install-deps.sh"
# The flags of scripts/test.sh, which builds in the same folder: after it, the
# program is already built and nothing is compiled again. Tests off, as a user
# gets it.
flags="-O2 -DNDEBUG"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
  -DVANTIC_BUILD_TESTS=OFF -DVANTIC_BUILD_BENCH=OFF -DVANTIC_SANITIZE=OFF
cmake --build "$build" --target VanticStudio
if [ "$build_only" -eq 1 ]; then
  echo "$program"
  exit 0
fi
exec "$program" "$@"
