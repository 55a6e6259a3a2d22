#!/usr/bin/env bash
# Pictures of the program for people: starts the program (its tour build,
# VanticStudioTour) on the demo setup under a virtual X server of its own, in
# the light and then the dark theme, and walks it as a user would: every menu
# and submenu opened, every dialog a menu entry opens (then cancelled), each
# page of the configure tab and of the Setup tab, a gauge dragged on the
# Design page, the upload dialog with the simulated display listed, and the
# XML exchange's report forms, the tags editor and the tag filter. Each view is saved as a PNG named after it in
# build/tour/light/ and build/tour/dark/ at the frame's own size, and the walk
# is taken again with the frame at 1024x700 and at 1600x1000, into
# build/tour/<theme>-1024x700/ and build/tour/<theme>-1600x1000/, and on a
# laptop's screen of 1366x768 filled by the frame, into
# build/tour/<theme>-1366x768/ and, for the light theme under a desktop that
# forces a dark GTK theme on every program, build/tour/light-1366x768-under-Adwaita:dark/.
# The same walk is the test app_tour_tests, which fails when a dialog does
# not open or close, shows a control or a grid text cut, or leaves the
# screen, or the program does not end cleanly; the pictures of docs/images
# come from the frame's own size.
#
#   scripts/tour.sh [--docs] [output folder]     (build/tour by default)
#
# With --docs the light theme's pictures that the user guide shows are then
# copied into docs/images, under the names the guide gives them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTIC_BUILD_DIR:-$root/build/release}"
docs=0
if [ "${1-}" = "--docs" ]; then
  docs=1
  shift
fi
out="${1:-$root/build/tour}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

bash "$root/scripts/install-deps.sh"
# The test command's folder and flags: after it, nothing is compiled again.
flags="-O2 -DNDEBUG"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
  -DVANTIC_BUILD_TESTS=ON -DVANTIC_BUILD_BENCH=ON -DVANTIC_SANITIZE=OFF >/dev/null
cmake --build "$build" --target app_tour_tests

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
echo "tour: walking the program; the pictures go to $out"
HOME="$home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory VANTIC_TOUR_PICTURES="$out" \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/app/tests/app_tour_tests" --gtest_filter='-Laptop/*'
HOME="$home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory VANTIC_TOUR_PICTURES="$out" \
  xvfb-run -a -s "-screen 0 1366x768x24" "$build/app/tests/app_tour_tests" --gtest_filter='Laptop/*'
# The XML exchange's report in each of its forms: the File menu's import and
# export show them only after a real exchange, so their window test draws them.
cmake --build "$build" --target app_exchange_gui_tests
HOME="$home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/app/tests/app_exchange_gui_tests" \
  --gtest_filter='Forms/SetupExchangeReportTest.*' >/dev/null
for form in ImportedWithWarnings:imported-with-warnings FailedWithErrors:import-failed \
            FailedWithoutMessages:import-failed-without-log ExportedWithErrors:exported-with-errors; do
  cp "$build/control-png/SetupExchange${form%%:*}Light.png" "$out/light/file-xml-exchange-report-${form#*:}.png"
  cp "$build/control-png/SetupExchange${form%%:*}Dark.png" "$out/dark/file-xml-exchange-report-${form#*:}.png"
done
# The tags row's editor, the tag definitions and the library's tag filter:
# their window test draws them with tags in place.
cmake --build "$build" --target screens_gui_tests
HOME="$home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/screens/tests/screens_gui_tests" \
  --gtest_filter='TagsEditorTest.PicturesInBothThemes' >/dev/null
for picture in tags-editor:screen-page-tags-editor tag-definitions:screen-page-tag-definitions \
               tag-filter:screen-library-tag-filter; do
  for theme in light dark; do
    cp "$build/control-png/${picture%%:*}-$theme.png" "$out/$theme/${picture#*:}.png"
  done
done
echo "tour: $(find "$out" -name '*.png' | wc -l) pictures in $out"

[ "$docs" -eq 1 ] || exit 0
# <the tour's picture>:<the guide's picture>
pictures=(
  file:file-menu
  file-open-setup:open-setup
  configure-tab-screens:screens-page
  configure-tab-design:design-tab
  design-tab-a-gauge-being-dragged:design-tab-drag
  design-tab-a-gauge-selected:gauge-properties
  screen-import-screen:import-screen
  channels-tab-a-channel-added:channels-page
  configure-tab-can:can-page
  pdu-tab:pdu-page
  setup-tab-leds:leds-page
  events-tab-an-action-s-effects:events-page
  logic-channels-tab-a-logic-channel-added:logic-channel
  timers-tab-a-timer-added:timers-page
  logger-tab:logger-page
  file-export-compiled-locked-setup:export-locked
  file-upload-to-display:upload-dialog
  tools-track-database:track-database
  tools-unique-fonts:unique-fonts
  screen-page-tags-editor:tags-editor
  screen-library-tag-filter:tag-filter
  setup-tab-setup-name:setup-tab
  configure-preferences:preferences
)
for pair in "${pictures[@]}"; do
  cp "$out/light/${pair%%:*}.png" "$root/docs/images/${pair#*:}.png"
done
echo "tour: ${#pictures[@]} pictures copied to $root/docs/images"
