#!/usr/bin/env bash
# Two headless starts on an empty data folder: the first creates product.sav
# with the default record, the second reads it back (one more session, the
# same first-launch time).
set -euo pipefail
game="$1"; content="$2"; dir="$3"
rm -rf "$dir"
"$game" --headless --frames 300 --seed 1 --data-dir "$dir" --content-dir "$content" > /dev/null 2>&1
[ -f "$dir/product.sav" ] || { echo "product.sav was not created"; exit 1; }
field() { grep -a -o "\"$1\":[0-9]*" "$dir/product.sav" | head -1 | cut -d: -f2; }
first_sessions=$(field sessionCount)
first_launch=$(field firstApplicationLaunchTime)
[ "$first_sessions" = "1" ] || { echo "first run: sessionCount $first_sessions, expected 1"; exit 1; }
[ "$(field softCurrency)" = "0" ] || { echo "first run: the default record has no coins"; exit 1; }
"$game" --headless --frames 300 --seed 2 --data-dir "$dir" --content-dir "$content" > /dev/null 2>&1
[ "$(field sessionCount)" = "2" ] || { echo "second run did not read the save back: sessionCount $(field sessionCount)"; exit 1; }
[ "$(field firstApplicationLaunchTime)" = "$first_launch" ] || { echo "second run lost the first launch time"; exit 1; }
echo "save round trip ok"
