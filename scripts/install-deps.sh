#!/usr/bin/env bash
# Installs every Debian package the build, the tests and `make run` need.
# Idempotent: packages already present are skipped, so repeated runs are fast.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev qt6-websockets-dev
  libqt6printsupport6 libqt6opengl6-dev libgl-dev qt6-pdf-dev
  libsqlite3-dev sqlite3 libssl-dev libqrencode-dev libjpeg-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libzbar-dev
  postgresql-15 postgresql-client-15 postgresql-contrib postgresql-15-pgtap libpq-dev
  xvfb xauth x11-utils fonts-dejavu-core curl
  fonts-liberation2 fonts-nafees poppler-utils fonts-material-design-icons-iconfont
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
