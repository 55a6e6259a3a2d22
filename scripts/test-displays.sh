# Sourced by scripts/test.sh: the virtual X servers of the window tests.

test_display_pids=()

# start_test_displays <count> <resource spec file>
# Starts <count> Xvfb servers, each on a display number it picks itself, and
# writes ctest's resource spec listing them as "displays" with one slot each.
start_test_displays() {
  local count="$1" spec="$2" i n ready deadline
  local numbers=()
  for ((i = 0; i < count; i++)); do
    ready="$(mktemp)"
    # -displayfd: the server chooses a free number and writes it once it
    # accepts connections, so a busy machine never races for a number.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
    test_display_pids+=("$!")
    deadline=$((SECONDS + 30))
    while ! grep -q '^[0-9]' "$ready" 2>/dev/null; do
      if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "${test_display_pids[-1]}" 2>/dev/null; then
        echo "test: FAILED: a virtual X server (Xvfb) did not start" >&2
        rm -f "$ready"
        return 1
      fi
      sleep 0.05
    done
    n="$(head -n 1 "$ready")"
    rm -f "$ready"
    numbers+=("$n")
  done
  {
    echo '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
    for ((i = 0; i < ${#numbers[@]}; i++)); do
      [ "$i" -gt 0 ] && echo ','
      printf '{"id": "%s", "slots": 1}' "${numbers[$i]}"
    done
    echo ']}]}'
  } >"$spec"
  # Tests started by hand from this shell use the first one.
  export DISPLAY=":${numbers[0]}"
  echo "test: window tests on displays ${numbers[*]/#/:}"
}

stop_test_displays() {
  local pid
  for pid in "${test_display_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${test_display_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  test_display_pids=()
}

# check_no_display_fails <build folder>
# A window test program pointed at a display nobody serves must fail and say
# why: a toolkit that cannot start is a failure, never a skip.
check_no_display_fails() {
  local build="$1" program n output
  program="$build/externals/zarn/tests/zarn_gui_tests"
  if [ ! -x "$program" ]; then
    echo "test: FAILED: $program is missing for the no-display check" >&2
    return 1
  fi
  n=999
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n - 1)); done
  if output="$(DISPLAY=":$n" "$program" --gtest_filter='PanelTest.*' 2>&1)"; then
    echo "test: FAILED: a window test program without a display passed:" >&2
    echo "$output" | tail -n 20 >&2
    return 1
  fi
  if ! grep -q "display" <<<"$output"; then
    echo "test: FAILED: a window test program without a display failed without saying why:" >&2
    echo "$output" | tail -n 20 >&2
    return 1
  fi
  echo "test: a window test program without a display fails, as it must"
}
