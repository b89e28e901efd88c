#!/bin/sh
# Starts TallyHouse from an installed copy. The installed files are not writable
# by their users, so each user gets a program folder of their own under
# ${XDG_DATA_HOME:-~/.local/share}/TallyHouse and settings under
# ${XDG_CONFIG_HOME:-~/.config}/TallyHouse:
# - the master list and the account sets are copied there once and are the user's;
# - pictures, the blank account set and the help page are read from the installed
#   share folder (links), so a new version's reach the user at once;
# - report templates are copies the user may change: a copy the user never changed
#   is replaced by the new version's template, a changed one is kept. What was put
#   in place is recorded in Frf/.shipped (SHA-256 and name).
set -e
here=$(dirname "$(readlink -f "$0")")
app="$here/../lib/tallyhouse"
share=$(readlink -f "$here/../share/tallyhouse")
data="${XDG_DATA_HOME:-$HOME/.local/share}/TallyHouse"
config="${XDG_CONFIG_HOME:-$HOME/.config}/TallyHouse"
mkdir -p "$data/Frf" "$config"

# The user's own books, once.
for item in TallyHouse.MDB DataBase; do
  if [ -e "$share/$item" ] && [ ! -e "$data/$item" ]; then
    cp -R "$share/$item" "$data/"
  fi
done
# Settings of an earlier version kept in the program folder move to the settings folder.
if [ -f "$data/TallyHouse.ini" ] && [ ! -e "$config/TallyHouse.ini" ]; then
  mv "$data/TallyHouse.ini" "$config/TallyHouse.ini"
fi

# Read from the installed copy. An earlier version's copies are replaced: the
# program never writes these.
for item in Res TallyShare.dll Help.html; do
  [ -e "$share/$item" ] || continue
  if [ -L "$data/$item" ] && [ "$(readlink "$data/$item")" = "$share/$item" ]; then
    continue
  fi
  rm -rf "$data/$item"
  ln -s "$share/$item" "$data/$item"
done

# Templates.
hash() { sha256sum "$1" | cut -d' ' -f1; }
manifest="$data/Frf/.shipped"
touch "$manifest"
next="$manifest.new"
: >"$next"
for shipped in "$share"/Frf/*; do
  [ -f "$shipped" ] || continue
  name=$(basename "$shipped")
  mine="$data/Frf/$name"
  new=$(hash "$shipped")
  if [ -f "$mine" ] && [ ! -L "$mine" ]; then
    have=$(hash "$mine")
    was=$(awk -v n="$name" '$2 == n { print $1 }' "$manifest")
    if [ "$have" != "$new" ] && [ "$have" != "$was" ] &&
      ! grep -qxF "$have $name" "$share/shipped-earlier.sha256" 2>/dev/null; then
      # Changed by the user: kept, and no longer followed.
      continue
    fi
  fi
  if [ ! -f "$mine" ] || [ -L "$mine" ] || [ "$(hash "$mine")" != "$new" ]; then
    rm -f "$mine"
    cp "$shipped" "$mine"
    chmod u+w "$mine"
  fi
  echo "$new $name" >>"$next"
done
mv "$next" "$manifest"

TALLYHOUSE_SETTINGS="$config/TallyHouse.ini"
export TALLYHOUSE_SETTINGS
exec "$app/tallyhouse" --folder "$data" "$@"
