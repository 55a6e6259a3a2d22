#!/usr/bin/env bash
# Wall time from launching the program to its main frame mapped, under a
# virtual X server, each run in a fresh home folder; prints every run and the
# median. Usage (a display of its own):
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/startup-time.sh build/release/app/VanticStudio [runs] [core]
# With a core the program is pinned to it (taskset).
set -uo pipefail
program="$1"
runs="${2:-5}"
core="${3-}"
title="ZARN Vantic Studio"

command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is missing" >&2; exit 1; }
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

# True when a viewable top-level window carries the title, alone or after the
# open setup's name (without a window manager top windows are the root's children).
mapped() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null |
              awk -v t="$title" 'index($0, "\"" t "\":") || index($0, " - " t "\":") { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

pin=()
[ -n "$core" ] && pin=(taskset -c "$core")
times=()
for ((run = 1; run <= runs; ++run)); do
  home="$(mktemp -d)"
  start=$(date +%s%N)
  env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" NO_AT_BRIDGE=1 \
    "${pin[@]}" "$program" </dev/null >"$home/output.txt" 2>&1 &
  pid=$!
  until mapped; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended before showing its main frame:" >&2
      cat "$home/output.txt" >&2
      exit 1
    fi
    if (( ($(date +%s%N) - start) > 120000000000 )); then
      echo "no main frame within 120 s" >&2
      kill -KILL "$pid"
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid"
  rm -rf "$home"
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "run $run: $ms ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median of $runs: $median ms (min $(printf '%s\n' "${times[@]}" | sort -n | head -1), max $(printf '%s\n' "${times[@]}" | sort -n | tail -1)); load: $(cut -d' ' -f1-3 /proc/loadavg)"
