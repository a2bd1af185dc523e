#!/usr/bin/env bash
# A tournament race started by nation index: the smart bot wins the level of
# that nation against it, the report shows the nation's level, rank 1 and the
# conquest; an index past the nation list stops start-up with exit status 1
# and names the list's size.
set -euo pipefail
game="$1"; content="$2"; dir="$3"
rm -rf "$dir"; mkdir -p "$dir"
"$game" --headless --start-tournament 3 --bot smart --seed 7 --frames 3600 \
    --data-dir "$dir/data" --content-dir "$content" --report "$dir/report.json" > "$dir/run.log" 2>&1
report="$dir/report.json"
has() { grep -q -- "$1" "$report" || { echo "the report lacks $1:"; cat "$report"; exit 1; }; }
level=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[3]['level'])" "$content/nations.json")
has "\"levelName\": \"$level\""
has '"levelsWon": 1'
has '"raceRank": 1'
set +e
"$game" --headless --start-tournament 999 --frames 5 --data-dir "$dir/data" --content-dir "$content" \
    > "$dir/bad.log" 2>&1
status=$?
set -e
[ "$status" = "1" ] || { echo "a nation past the list: exit status $status, expected 1"; exit 1; }
grep -q -- '--start-tournament 999: the nation list has' "$dir/bad.log" || {
    echo "no message names the nation list"; cat "$dir/bad.log"; exit 1; }
echo "start tournament ok"
