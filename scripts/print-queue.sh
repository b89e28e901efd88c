#!/usr/bin/env bash
# Makes sure a CUPS scheduler runs with the printer "PDF", a virtual printer
# (cups-pdf) that writes every job as a PDF file. The printing tests send bills
# and reports to it by naming it in the PRINTER variable (the test command sets
# it); the system's default printer stays as it was. Safe to run again.
set -euo pipefail

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
log="${TMPDIR:-/tmp}/tallyhouse-cupsd.log"

SUDO=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then SUDO="sudo"; fi

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

if ! running; then
  # No service manager in a container: start the scheduler ourselves. It puts
  # itself in the background; its messages go to the log, not the terminal.
  $SUDO mkdir -p /run/cups
  $SUDO cupsd >"$log" 2>&1 || true
  for _ in $(seq 1 50); do running && break; sleep 0.2; done
fi
if ! running; then
  echo "print-queue: the CUPS scheduler does not start (see $log)" >&2
  exit 1
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
  $SUDO lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd"
fi
$SUDO cupsenable PDF
$SUDO cupsaccept PDF
echo "print-queue: printer PDF ready (PRINTER=PDF sends the tests' jobs to it)"
