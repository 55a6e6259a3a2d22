#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTIC_BUILD_DIR:-$root/build/release}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTIC_BUILD_TESTS=OFF -DVANTIC_BUILD_BENCH=OFF
cmake --build "$build" --target VanticStudio
exec "$build/app/VanticStudio" "$@"
