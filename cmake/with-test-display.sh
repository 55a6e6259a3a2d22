#!/bin/sh
# Runs a window test program on the display ctest gave it. The test command
# starts one virtual X server per parallel slot and lists them as the
# "displays" resource, so no two window tests share a pointer or keyboard.
# Without that allocation (ctest run by hand) the caller's DISPLAY stands.
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAYS-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_DISPLAYS#id:}
  DISPLAY=":${id%%,*}"
  export DISPLAY
fi
# The sanitizer options of window tests, where the test command runs them
# beside headless tests that keep their own.
if [ -n "${VANTIC_WINDOW_TEST_ASAN_OPTIONS+set}" ]; then
  ASAN_OPTIONS=$VANTIC_WINDOW_TEST_ASAN_OPTIONS
  export ASAN_OPTIONS
  unset VANTIC_WINDOW_TEST_ASAN_OPTIONS
fi
exec "$@"
