#!/usr/bin/env bash
# scripts/fuzz.sh [seconds] [target...]
#
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each one for the given
# time (60 s by default) on its seeds (fuzz/<concern>/seeds/<target>, beside
# the target's source in the folder of the concern it reads for) and a work corpus
# (build/fuzz/corpus/<target>). Prints OK or the crash file per target and
# exits non-zero when any target crashed. Not part of the test command or CI.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTIC_FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${1:-60}"
shift || true
# CMAKE_BUILD_PARALLEL_LEVEL limits the build and the test run on a shared machine.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi

# The build's own packages, then clang and its sanitizer and fuzzer runtimes.
bash "$root/scripts/install-deps.sh"
FUZZ_PACKAGES=(clang libclang-rt-dev)

fuzzer_links() {
  local dir
  dir="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$dir/probe.cpp"
  local ok=1
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 || ok=0
  rm -rf "$dir"
  [ "$ok" -eq 1 ]
}

if ! command -v clang++ >/dev/null 2>&1 || ! fuzzer_links; then
  missing=()
  for p in "${FUZZ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); elif command -v sudo >/dev/null 2>&1; then SUDO=(sudo); else SUDO=(false); fi
  if [ ${#missing[@]} -gt 0 ] && [ "${SUDO[0]:-}" != false ]; then
    echo "fuzz: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -qq && "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || true
  fi
  if ! command -v clang++ >/dev/null 2>&1 || ! fuzzer_links; then
    echo "fuzz: clang++ cannot link a libFuzzer program; install the Debian packages ${FUZZ_PACKAGES[*]}" \
         "(libclang-rt-dev brings the fuzzer and sanitizer runtimes: libclang-rt-14-dev on Debian 12)" >&2
    exit 2
  fi
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DVANTIC_FUZZ=ON
cmake --build "$build" --parallel "$jobs"

# Every target has a seeds folder beside it: fuzz/<concern>/seeds/<target>.
declare -A seeds_of=()
for seeds in "$root"/fuzz/*/seeds/*/; do
  seeds="${seeds%/}"
  seeds_of["$(basename "$seeds")"]="$seeds"
done
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(printf '%s\n' "${!seeds_of[@]}" | sort)
fi

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
failed=0
summary=()
for target in "${targets[@]}"; do
  program="$build/fuzz/${target}_fuzz"
  if [ ! -x "$program" ]; then
    summary+=("$target: no such fuzz target ($program)")
    failed=1
    continue
  fi
  seeds="${seeds_of[$target]-}"
  if [ -z "$seeds" ]; then
    summary+=("$target: no seeds folder fuzz/<concern>/seeds/$target")
    failed=1
    continue
  fi
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  echo "fuzz: $target for ${seconds}s"
  status=0
  "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    summary+=("$target: OK (${runs:-?} runs)")
  else
    crash="$(grep -o 'Test unit written to .*' "$log" | tail -n 1 | sed 's/^Test unit written to //')"
    summary+=("$target: FAILED ${crash:-(no input written; exit $status)} (log: $log)")
    failed=1
  fi
done

printf '%s\n' "${summary[@]}"
exit "$failed"
