#!/usr/bin/env bash
# Configures and builds TallyHouse into build/ (program folder: build/TallyHouse).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TH_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TH_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$(nproc)"
