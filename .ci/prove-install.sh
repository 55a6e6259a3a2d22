#!/usr/bin/env bash
# CI: the install of an already built tree. `cmake --install` into a
# temporary prefix; the desktop's validators accept the menu entry, the
# AppStream file and the file types; the icon and the udev rule are there;
# and the installed program, started as the menu entry's Exec line starts it
# on a setup, shows that setup in its main frame under Xvfb, carries the
# entry's window class and ends on SIGTERM (.ci/prove-run.sh).
#
#   .ci/prove-install.sh <build folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
app_id=example.zarn.VanticStudio

fail() {
  echo "ci: FAILED: $*" >&2
  exit 1
}

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null ||
  fail "cmake --install $build --prefix $prefix failed"
echo "ci: installed into $prefix:"
(cd "$prefix" && find . -type f | sort | sed 's/^\./  /')

desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
mime="$prefix/share/mime/packages/$app_id.xml"
for file in "$desktop" "$metainfo" "$mime" "$prefix/lib/udev/rules.d/70-vantic-studio.rules" \
            "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
            "$prefix/share/icons/hicolor/48x48/apps/$app_id.png" \
            "$prefix/share/vantic-studio/OBDII_PIDs.obdiidefs"; do
  [ -s "$file" ] || fail "the install has no $file"
done
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $metainfo"
xmllint --noout "$mime" || fail "xmllint refused $mime"
# The MIME database takes it: its globs name the setups' type.
update-mime-database "$prefix/share/mime" >/dev/null || fail "update-mime-database refused $mime"
grep -q '^50:application/x-vantic-setup:\*\.zvs$' "$prefix/share/mime/globs2" ||
  fail "the MIME database built from $mime does not map *.zvs to application/x-vantic-setup"
echo "ci: the menu entry, the AppStream file and the file types validate"

# The menu entry's Exec line, with the installed program first on the path.
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
read -r command placeholder <<<"$exec_line"
[ "$placeholder" = "%F" ] || fail "the menu entry's Exec line \"$exec_line\" does not end in %F"
program="$(PATH="$prefix/bin" command -v "$command")" ||
  fail "the menu entry's command \"$command\" is not in $prefix/bin"
window_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
setup_folder="$(mktemp -d)"
trap 'rm -rf "$prefix" "$setup_folder"' EXIT
cp "$root/app/tests/data/design-demo.zvs" "$setup_folder/"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$root/.ci/prove-run.sh" "$program" "$setup_folder/design-demo.zvs" "$window_class" ||
  fail "the installed program did not start on a setup and end as it should (above)"
