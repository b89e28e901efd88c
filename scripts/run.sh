#!/usr/bin/env bash
# Installs the dependencies, builds and starts TallyHouse from the staged
# program folder (it opens on the demonstration account set).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build="${TH_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical display found (DISPLAY is not set)."
  echo "Start TallyHouse under a virtual display instead:"
  echo "  xvfb-run -a -s '-screen 0 1440x900x24' $build/TallyHouse/tallyhouse"
  exit 1
fi
exec "$build/TallyHouse/tallyhouse" "$@"
