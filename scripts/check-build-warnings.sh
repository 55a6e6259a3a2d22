#!/usr/bin/env bash
# Lists the compiler warnings in a build's output (scripts/test.sh keeps it)
# and fails on them when the compiler is g++ 12, Debian 12's, which the tree
# is kept free of warnings with, and the build is not the sanitizer build.
# Another compiler's warnings are listed only: a newer compiler's new
# warnings must not fail the suite (the run command never checks them).
#
#   check-build-warnings.sh <build output> <compiler id> <compiler version> [--sanitize]
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: check-build-warnings.sh <build output> <compiler id> <compiler version> [--sanitize]" >&2
  exit 2
fi
output="$1"
compiler="$2"
version="$3"
sanitize="${4-}"

# GCC's "file:line:column: warning: …" and "cc1plus: warning: …" (a refused
# precompiled header among them), and the linker's.
warnings="$(grep -E '(^|: )warning: ' "$output" || true)"
if [ -z "$warnings" ]; then
  exit 0
fi
count="$(printf '%s\n' "$warnings" | wc -l)"
if [ -z "$sanitize" ] && [ "$compiler" = "GNU" ] && [ "${version%%.*}" = "12" ]; then
  echo "test: FAILED: the build has $count compiler warning(s); the tree is kept free of them:" >&2
  printf '%s\n' "$warnings" | sed 's/^/  /' >&2
  exit 1
fi
echo "test: the build has $count compiler warning(s), listed only ($compiler $version; they fail the suite with g++ 12, without --sanitize):" >&2
printf '%s\n' "$warnings" | sed 's/^/  /' >&2
