#!/usr/bin/env bash
# Installs the Debian packages that TallyHouse needs to build and run; with
# --test also what the tests and the package check need (print queue, virtual
# display, PostgreSQL server, PDF tools, lintian); with --trial also what driving
# the real windows from outside needs (window manager, accessibility bridge,
# a spreadsheet program, a clean Debian root to install the package into);
# with --bench what profiling the benchmarks needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

# Building and running.
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache file
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  libpq-dev
  libqt6opengl6-dev qt6-charts-dev
  libsimpleini-dev libsodium-dev libxlsxwriter-dev libzip-dev
  libsqlite3-dev libicu-dev
  xdg-utils
  fonts-wqy-zenhei fonts-noto-cjk
  qt6-translations-l10n
  libzint-dev
  libx11-dev
)

# The tests and the package check (install-deps.sh --test).
TEST_PACKAGES=(
  postgresql postgresql-client
  poppler-utils unzip
  xvfb xauth xdotool
  cups cups-client printer-driver-cups-pdf
  desktop-file-utils appstream lintian
  zbar-tools
  clang-format
)

# Trials of the real windows from outside (install-deps.sh --trial).
TRIAL_PACKAGES=(
  openbox at-spi2-core python3-pyatspi imagemagick
  libreoffice-calc-nogui
  debootstrap
)

# Profiling the benchmarks (install-deps.sh --bench): instruction counts that a
# loaded machine does not blur, and the sampling profiler.
BENCH_PACKAGES=(
  valgrind linux-perf
)

wanted=("${PACKAGES[@]}")
case "${1:-}" in
  --test) wanted+=("${TEST_PACKAGES[@]}") ;;
  --trial) wanted+=("${TEST_PACKAGES[@]}" "${TRIAL_PACKAGES[@]}") ;;
  --bench) wanted+=("${BENCH_PACKAGES[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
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
