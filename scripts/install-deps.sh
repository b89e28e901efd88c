#!/usr/bin/env bash
# Installs every Debian package that TallyHouse needs to build, test and run.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6svg6
  postgresql postgresql-client libpq-dev
  libqt6opengl6-dev qt6-charts-dev
  libsimpleini-dev libsodium-dev libxlsxwriter-dev libzip-dev
  sqlite3 libsqlite3-dev libicu-dev poppler-utils unzip
  xvfb xauth xdg-utils xdotool
  fonts-wqy-zenhei fonts-noto-cjk
  qt6-translations-l10n
  cups cups-client printer-driver-cups-pdf ghostscript
  desktop-file-utils
  libzint-dev zbar-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
