#!/bin/sh
# Starts TallyHouse from an installed copy. The installed program folder is not
# writable by its users, so each user gets a program folder of their own (the
# master list, the account sets, templates and pictures) under
# ${XDG_DATA_HOME:-~/.local/share}/TallyHouse, filled from the installed copy the
# first time; files already there are never overwritten.
set -e
here=$(dirname "$(readlink -f "$0")")
app="$here/../lib/tallyhouse"
share="$here/../share/tallyhouse"
data="${XDG_DATA_HOME:-$HOME/.local/share}/TallyHouse"
mkdir -p "$data"
for item in TallyHouse.MDB TallyShare.dll DataBase Frf Res Help.html; do
  if [ -e "$share/$item" ]; then
    cp -R -n "$share/$item" "$data/" 2>/dev/null || cp -R -n "$share/$item" "$data/"
  fi
done
exec "$app/tallyhouse" --folder "$data" "$@"
