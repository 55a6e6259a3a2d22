#!/usr/bin/env bash
# Builds the Debian package of the program's install with CPack's DEB
# generator, in the run command's folder and with its flags (after the test
# command nothing is compiled again), checks it with lintian, and prints the
# package's path as its last line. Install it with
#   sudo apt-get install ./vantic-studio_<version>_<arch>.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTIC_BUILD_DIR:-$root/build/release}"

bash "$root/scripts/install-deps.sh"
flags="-O2 -DNDEBUG"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
  -DVANTIC_BUILD_TESTS=OFF -DVANTIC_BUILD_BENCH=OFF -DVANTIC_SANITIZE=OFF
cmake --build "$build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB)
debs=("$build"/package/vantic-studio_*.deb)
[ -f "${debs[0]}" ] || { echo "package: cpack made no vantic-studio_*.deb in $build/package" >&2; exit 1; }
echo "package: lintian ${debs[0]}"
lintian --fail-on error "${debs[0]}"
echo "${debs[0]}"
