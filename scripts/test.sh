#!/usr/bin/env bash
# Installs the dependencies (with the test machinery), builds everything and runs
# every test, the Debian package's check among them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --test
bash "$root/scripts/build.sh"
# The printing tests print to the virtual printer "PDF"; without it they fail.
bash "$root/scripts/print-queue.sh" || echo "test: no print queue, the printing tests will fail" >&2
export PRINTER=PDF
build="${TH_BUILD_DIR:-$root/build}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
