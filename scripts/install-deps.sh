#!/usr/bin/env bash
# Installs the Debian packages the build needs; only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config
  libwxgtk3.2-dev libgtk-3-dev libx11-dev libxtst-dev
  libboost1.81-dev libboost-filesystem1.81-dev libboost-regex1.81-dev
  libboost-thread1.81-dev libboost-date-time1.81-dev libboost-container1.81-dev
  libboost-stacktrace1.81-dev
  libsqlite3-dev libfreetype-dev libfontconfig-dev libagg-dev fonts-dejavu-core fonts-liberation2
  zlib1g-dev libminizip-dev liblzma-dev libgif-dev libpng-dev libjpeg-dev libgdk-pixbuf-2.0-dev
  libxxhash-dev libssl-dev libcurl4-openssl-dev libjemalloc-dev
  libusb-1.0-0-dev libftdi1-dev libudev-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev rapidjson-dev libcairo2-dev libgsl-dev libmuparser-dev python3-numpy
  python3-canmatrix
  xvfb xauth xdg-utils x11-utils evilwm openbox
  dbus-daemon libglib2.0-bin
  unzip cmark
  desktop-file-utils appstream shared-mime-info libxml2-utils
  file dpkg-dev lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq || { echo "install-deps: apt-get update failed" >&2; exit 1; }
if ! "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  for p in "${missing[@]}"; do
    if ! apt-cache show "$p" >/dev/null 2>&1; then
      echo "install-deps: package '$p' cannot be had from the configured sources" >&2
    fi
  done
  echo "install-deps: apt-get install failed" >&2
  exit 1
fi
