#!/usr/bin/env bash
# A tournament level played by name with the smart bot: the run report shows
# the win, the player's race rank 1 and three named opponents behind it. A
# level name that no level file defines stops start-up with exit status 1.
set -euo pipefail
game="$1"; content="$2"; dir="$3"
rm -rf "$dir"; mkdir -p "$dir"
"$game" --headless --start-level --bot smart --level Tournament_CN --seed 5 --frames 3600 \
    --data-dir "$dir/data" --content-dir "$content" --report "$dir/report.json" > /dev/null 2>&1
report="$dir/report.json"
has() { grep -q -- "$1" "$report" || { echo "the report lacks $1:"; cat "$report"; exit 1; }; }
has '"levelName": "Tournament_CN"'
has '"levelsWon": 1'
has '"raceRank": 1'
[ "$(grep -c '"nickname": "[^"]' "$report")" = "3" ] || { echo "not three named opponents"; cat "$report"; exit 1; }
[ "$(grep -o '"rank": [0-9]*' "$report" | tr -d '"rank: ' | tr '\n' ' ')" = "2 3 4 " ] || {
    echo "the opponents do not rank 2, 3, 4 behind the player"; cat "$report"; exit 1; }
set +e
"$game" --headless --level No_Such_Level --frames 5 --data-dir "$dir/data" --content-dir "$content" \
    > "$dir/unknown.log" 2>&1
status=$?
set -e
[ "$status" = "1" ] || { echo "an unknown level: exit status $status, expected 1"; exit 1; }
grep -q 'unknown level "No_Such_Level"' "$dir/unknown.log" || { echo "no message names the level"; cat "$dir/unknown.log"; exit 1; }
echo "tournament by name ok"
