#!/usr/bin/env bash
# A headless run skips what is only seen or heard (the background, the
# camera's moves, tyre tracks, motor sound); --headless-full does all of it,
# as a window does. Both must play the same game: a run recorded one way is
# played back the other way and ends as recorded (outcome, frame and
# stateHash), for a classic level won by the smart bot and a race lost.
set -euo pipefail
game="$1"; content="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check <name> <record mode> <replay mode> <options...>
check() {
    local name="$1" rec="$2" play="$3"; shift 3
    "$game" "$rec" --start-level --seed 11 --data-dir "$work/rec-$name" --content-dir "$content" \
        --record "$work/$name.replay" "$@" > "$work/rec-$name.log" 2>&1 || true
    [ -s "$work/$name.replay" ] || { fail "$name: no replay written"; cat "$work/rec-$name.log"; return; }
    local recorded got rc
    recorded=$(grep -o 'Level run .* at frame [0-9]* (stateHash [0-9a-f]*)' "$work/rec-$name.log" | head -1)
    [ -n "$recorded" ] || fail "$name: the recording logged no result"
    set +e
    "$game" "$play" --replay "$work/$name.replay" --content-dir "$content" > "$work/play-$name.log" 2>&1
    rc=$?
    set -e
    [ "$rc" = 0 ] || fail "$name: $play replay exit $rc: $(grep -i replay "$work/play-$name.log" | tail -1)"
    got=$(grep -o 'Level run .* at frame [0-9]* (stateHash [0-9a-f]*)' "$work/play-$name.log" | head -1)
    [ "$got" = "$recorded" ] || fail "$name: $play replay '$got', recorded $rec '$recorded'"
    echo "$name: recorded $rec, replayed $play: $got"
}

check won-skipped --headless --headless-full --level Level_02 --bot smart --frames 2500
check won-full --headless-full --headless --level Level_02 --bot smart --frames 2500
check lost-race --headless --headless-full --level Tournament_CN --frames 4000
[ "$failures" -eq 0 ]
