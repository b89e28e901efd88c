#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it: lintian finds no
# error, the contents hold the program, launcher, menu entry, icons, metainfo,
# manual page and documents, and nothing a run or a test leaves behind.
#   bash scripts/check-deb.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-${TH_BUILD_DIR:-$root/build}}" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "check-deb: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$out/tallyhouse_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") made: $(ls "$out")"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$out/contents"
expect=(
  /usr/bin/tallyhouse
  /usr/lib/tallyhouse/tallyhouse
  /usr/share/tallyhouse/TallyShare.dll
  /usr/share/tallyhouse/TallyHouse.MDB
  /usr/share/tallyhouse/DataBase/软件演示帐套.ddb
  /usr/share/tallyhouse/Frf/Bill.frf
  /usr/share/tallyhouse/Res/BannerLogin.png
  /usr/share/tallyhouse/Help.html
  /usr/share/applications/tallyhouse.desktop
  /usr/share/icons/hicolor/scalable/apps/tallyhouse.svg
  /usr/share/metainfo/io.github.tallyhouse.tallyhouse.metainfo.xml
  /usr/share/man/man1/tallyhouse.1.gz
  /usr/share/doc/tallyhouse/copyright
  /usr/share/doc/tallyhouse/changelog.gz
  /usr/share/doc/tallyhouse/README.md
)
for size in 16 24 32 48 64 128 256; do
  expect+=("/usr/share/icons/hicolor/${size}x${size}/apps/tallyhouse.png")
done
for f in "${expect[@]}"; do
  grep -qxF "$f" "$out/contents" || fail "missing from the package: $f"
done
if grep -E -- '-(shm|wal|journal)$|\.ini$|\.pictures-stamp$|/客户目录|/数据库备份|\.pdf$' "$out/contents"; then
  fail "run or test leftovers in the package (above)"
fi
[ "$(grep -c '\.ddb$' "$out/contents")" -eq 1 ] || fail "other account sets than the demonstration set"

depends="$(dpkg-deb --field "$deb" Depends)"
for lib in libqt6widgets6 libqt6sql6-sqlite libsodium23 libxlsxwriter; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
if grep -E -q '(^|[ ,])(g\+\+|gcc|cmake|qt6-base-dev|build-essential|[a-z0-9.+-]*-dev)([ ,(]|$)' <<<"$depends"; then
  fail "build tools in Depends: $depends"
fi

dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net "$out/root/usr/share/metainfo/io.github.tallyhouse.tallyhouse.metainfo.xml" >"$out/as.log" 2>&1 ||
  { cat "$out/as.log" >&2; fail "AppStream metainfo not valid"; }
desktop-file-validate "$out/root/usr/share/applications/tallyhouse.desktop" ||
  fail "menu entry not valid"

lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 ||
  { cat "$out/lintian.log" >&2; fail "lintian found errors"; }
grep '^E:' "$out/lintian.log" && fail "lintian found errors"
echo "check-deb: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) passes lintian and the content check"
grep -E '^[WI]:' "$out/lintian.log" || true
