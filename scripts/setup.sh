#!/usr/bin/env bash
# Installs what building, running and testing Thistlebrook needs on Debian 12, skipping what is
# already there so that a second run costs only a dpkg query.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev libqt6multimediawidgets6 qt6-image-formats-plugins
  qt6-qpa-plugins zlib1g-dev libsodium-dev libgtest-dev libgmock-dev fonts-dejavu-core
  # QMediaPlayer crashes in its constructor without these
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # display, screenshots and checks
  xvfb xauth x11-utils imagemagick attr inotify-tools poppler-utils
  # the desktop's default applications for the launcher (xdg-mime, xdg-open) and file types
  xdg-utils file
  # the Debian package: CPack's dependency list, its checks (lintian, desktop entry, AppStream,
  # MIME database, manual pages)
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info man-db
  # scripts/deb-trial.sh finds the installed program's windows
  xdotool
  # peers the interoperability tests and benchmarks run against
  zip unzip 7zip p7zip-full libarchive-tools lhasa python3 openssl trash-cli
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" </dev/null
fi
