#!/usr/bin/env bash
# A run replays whatever the program played before it: one program plays
# several levels in a row with the smart bot and keeps each level's best run;
# the runs of later levels, replayed each in a fresh program, end with the
# outcome, result frame and stateHash that program logged for them. A replay
# or a kept ghost of an older version of the game's runs is refused with a
# message saying so, and the stale ghost does not stop the level.
set -euo pipefail
game="$1"; content="$2"; work="$3"; levels="${4:-5}"
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

session="$work/session"
"$game" --headless --levels "$levels" --bot smart --seed 7 --data-dir "$session" \
    --content-dir "$content" --report "$work/session.json" > "$work/session.log" 2>&1 \
    || fail "the session exited $?"
# The report's stateHash members: the one at exit, then one per result.
hashes() { grep -o '"stateHash": "[0-9a-f]*"' "$1" | cut -d'"' -f4; }
mapfile -t session_hashes < <(hashes "$work/session.json")
grep -q "physics world still holds" "$work/session.log" && fail "a level was made in a world that was not empty"
mapfile -t runs < <(grep -o 'Level run Level_[0-9]* won at frame [0-9]* (stateHash [0-9a-f]*)' "$work/session.log")
[ "${#runs[@]}" -ge 3 ] || fail "the session won ${#runs[@]} levels, at least 3 expected"

# The later runs of the session (from the second on), each in a fresh program.
for ((i = 1; i < ${#runs[@]}; ++i)); do
    line="${runs[$i]}"
    level=$(awk '{print $3}' <<< "$line")
    hash=$(grep -o 'stateHash [0-9a-f]*' <<< "$line" | cut -d' ' -f2)
    file="$session/best-$level.replay"
    [ -s "$file" ] || { fail "$level: no kept best run"; continue; }
    set +e
    "$game" --headless --replay "$file" --content-dir "$content" --report "$work/$level.json" \
        > "$work/$level.log" 2>&1
    rc=$?
    set -e
    [ "$rc" = 0 ] || fail "$level: the replay exited $rc: $(grep 'Replay of' "$work/$level.log" | tail -1)"
    got=$(grep -o 'Level run Level_[0-9]* won at frame [0-9]* (stateHash [0-9a-f]*)' "$work/$level.log" | head -1)
    [ "$got" = "$line" ] || fail "$level: replayed '$got', the session logged '$line'"
    [ "${session_hashes[$((i + 1))]:-}" = "$hash" ] \
        || fail "$level: the session report's result stateHash ${session_hashes[$((i + 1))]:-none}, logged $hash"
    reported=$(hashes "$work/$level.json" | sed -n 2p)
    [ "$reported" = "$hash" ] || fail "$level: the replay report's result stateHash '$reported', recorded $hash"
    echo "run $((i + 1)) of the session replayed in a fresh program: $got"
done

# A replay of an older version: refused, and the file stays as it was.
last=$(awk '{print $3}' <<< "${runs[-1]}")
old="$work/older.replay"
cp "$session/best-$last.replay" "$old"
printf '\x01' | dd of="$old" bs=1 seek=4 conv=notrunc 2> /dev/null
before=$(md5sum < "$old")
set +e; out=$("$game" --headless --replay "$old" --content-dir "$content" 2>&1); rc=$?; set -e
[ "$rc" = 1 ] || fail "an older replay: exit $rc"
grep -q "recorded by an older version of the game" <<< "$out" || fail "an older replay: '$out'"
[ "$(md5sum < "$old")" = "$before" ] || fail "the older replay was changed"

# A kept ghost of the first, unversioned form ("CRGH") beside a best time no
# run beats: the level is won as ever, the log says why no ghost drives, the
# best time stays and the won run takes the ghost's place.
stale="$work/stale"
cp -r "$session" "$stale"
ghost="$stale/best-Level_01.ghost"
printf 'CRGH' | dd of="$ghost" bs=1 seek=0 conv=notrunc 2> /dev/null
# Level_01 is the first level of the records file.
sed -i -e '0,/"bestSeconds": [0-9.]*/s//"bestSeconds": 1.5/' \
       -e '0,/"bestFrames": [0-9]*/s//"bestFrames": 90/' "$stale/records.json"
"$game" --headless --start-level --level Level_01 --bot smart --seed 3 --frames 2400 \
    --data-dir "$stale" --content-dir "$content" > "$work/stale.log" 2>&1 || fail "the stale-ghost run exited $?"
grep -q "Level run Level_01 won" "$work/stale.log" || fail "Level_01 was not won beside a stale ghost"
grep -q "Level_01 in the data folder was recorded by an older version of the game" "$work/stale.log" \
    || fail "the stale ghost was not reported"
grep -q "takes the place of the best run recorded by an older version" "$work/stale.log" \
    || fail "the won run did not take the stale run's place"
[ "$(head -c 4 "$ghost")" = "CRGP" ] || fail "the stale ghost was not replaced by the won run"
tr -d ' \n' < "$stale/records.json" | grep -q '"Level_01":{"bestSeconds":1.5,"bestFrames":90,' \
    || fail "the best time of Level_01 changed: $(tr -d ' \n' < "$stale/records.json" | head -c 200)"
[ "$failures" -eq 0 ]
