#!/usr/bin/env bash
# Runs inside a virtual X server (see .ci/run). Starts the program as README's
# run command does, with no arguments, in a private home folder; it must show
# its main frame titled "ZARN Vantic Studio", still run a few seconds later, and end
# with exit code 0 on SIGTERM, leaving a written log and no lock files.
#
#   prove-run.sh <program> [<setup file> [<window class>]]
#
# With a setup file the program is started on it and its frame must carry the
# setup's name before the title; with a window class, the frame's WM_CLASS
# must name it (the menu entry's StartupWMClass).
set -uo pipefail
program="$1"
setup="${2-}"
window_class="${3-}"
title="ZARN Vantic Studio"
start_deadline=120  # seconds to show the main frame
settle=5            # seconds it must then keep running
exit_deadline=30    # seconds to end after SIGTERM

home="$(mktemp -d)"
output="$home/program-output.txt"
pid=""

fail() {
  echo "ci: FAILED: $*" >&2
  if [ -s "$output" ]; then
    echo "ci: the program's output:" >&2
    sed 's/^/  | /' "$output" >&2
  fi
  exit 1
}

cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$home"
}
trap cleanup EXIT

running() { kill -0 "$pid" 2>/dev/null; }

# Reaps the ended program and puts how it ended into $how, for the messages.
how=""
reap() {
  wait "$pid"
  local code=$?
  pid=""
  if [ "$code" -gt 128 ]; then
    how="was killed by signal $((code - 128)) (SIG$(kill -l "$((code - 128))" 2>/dev/null || echo '?'))"
  else
    how="exited with code $code"
  fi
}

# True when a viewable top-level window carries the title, alone or after the
# open setup's name. Without a window
# manager top-level windows are the root window's children.
main_frame_shown() {
  local id
  # The open setup's name stands before the title ("Untitled - ...").
  for id in $(main_frames); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      return 0
    fi
  done
  return 1
}

main_frames() {
  if [ -n "$setup" ]; then
    xwininfo -root -children 2>/dev/null |
      awk -v t="$(basename "$setup") - $title" 'index($0, "\"" t "\":") { print $1 }'
  else
    xwininfo -root -children 2>/dev/null |
      awk -v t="$title" 'index($0, "\"" t "\":") || index($0, " - " t "\":") { print $1 }'
  fi
}

command -v xwininfo >/dev/null || fail "xwininfo (x11-utils) is missing; run scripts/install-deps.sh"

arguments=()
[ -z "$setup" ] || arguments+=("$setup")
echo "ci: starting $program ${arguments[*]} under Xvfb ($DISPLAY)"
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" \
  "$program" "${arguments[@]}" </dev/null >"$output" 2>&1 &
pid=$!

waited=0
until main_frame_shown; do
  running || { reap; fail "the program $how before showing its main frame"; }
  [ "$waited" -lt $((start_deadline * 10)) ] ||
    fail "no window titled \"$title\" appeared within $start_deadline s"
  sleep 0.1
  waited=$((waited + 1))
done
echo "ci: main frame \"$title\" shown after about $((waited / 10)) s"
if [ -n "$window_class" ]; then
  class="$(xprop -id "$(main_frames | head -n 1)" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')"
  [ "$class" = "$window_class" ] ||
    fail "the main frame's window class is \"$class\", the menu entry names \"$window_class\""
  echo "ci: its window class \"$class\" is the menu entry's"
fi

sleep "$settle"
running || { reap; fail "the program $how within $settle s of showing its main frame"; }
main_frame_shown || fail "the main frame \"$title\" was gone $settle s after it showed"
echo "ci: still running after $settle s"

kill -TERM "$pid"
waited=0
while running; do
  if [ "$waited" -ge $((exit_deadline * 10)) ]; then
    fail "the program still ran $exit_deadline s after SIGTERM"
  fi
  sleep 0.1
  waited=$((waited + 1))
done
reap
[ "$how" = "exited with code 0" ] || fail "after SIGTERM the program $how, not with code 0"

app_folder="$home/.config/ZARN/VanticStudio"
log_written=0
for log in "$app_folder"/log/*.log; do
  [ -s "$log" ] && log_written=1
done
[ "$log_written" -eq 1 ] || fail "after SIGTERM the program left no written log in $app_folder/log"
if compgen -G "$app_folder/*.lock" >/dev/null; then
  fail "after SIGTERM the program left lock files: $(cd "$app_folder" && echo ./*.lock)"
fi
echo "ci: SIGTERM ended the program with code 0, its log written and its lock released"
