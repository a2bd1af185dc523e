#!/usr/bin/env bash
# Recorded runs played back by the real game: a won classic run and a lost
# race replay 10 times each to the recorded result frame and stateHash (the
# program exits 0 only then, and the run reports agree); a generated track
# played by its code twice lays the same track; bad replays and bad codes are
# refused with a message and leave the files as they were.
set -euo pipefail
game="$1"; content="$2"; work="$3"; runs="${4:-10}"
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# record <name> <options...>: records the first level run to $work/<name>.replay
record() {
    local name="$1"; shift
    "$game" --headless --start-level --seed 11 --data-dir "$work/rec-$name" --content-dir "$content" \
        --record "$work/$name.replay" "$@" > "$work/rec-$name.log" 2>&1 || true
    [ -s "$work/$name.replay" ] || { fail "$name: no replay written"; cat "$work/rec-$name.log"; return 1; }
}

# replays <name>: plays the replay $runs times, five at a time
replays() {
    local name="$1" run
    for ((run = 1; run <= runs; ++run)); do
        ( "$game" --headless --replay "$work/$name.replay" --content-dir "$content" \
              --report "$work/$name-$run.json" > "$work/$name-$run.log" 2>&1
          echo $? > "$work/$name-$run.rc" ) &
        if ((run % 5 == 0)); then wait; fi
    done
    wait
    local recorded first=""
    recorded=$(grep -o 'Level run .* at frame [0-9]* (stateHash [0-9a-f]*)' "$work/rec-$name.log" | head -1)
    for ((run = 1; run <= runs; ++run)); do
        [ "$(cat "$work/$name-$run.rc")" = 0 ] || fail "$name replay $run: exit $(cat "$work/$name-$run.rc")"
        grep -q "as recorded" "$work/$name-$run.log" || fail "$name replay $run: $(grep -i replay "$work/$name-$run.log" | tail -1)"
        local got
        got=$(grep -o 'Level run .* at frame [0-9]* (stateHash [0-9a-f]*)' "$work/$name-$run.log" | head -1)
        [ "$got" = "$recorded" ] || fail "$name replay $run: '$got', recorded '$recorded'"
        local hash
        hash=$(grep -o '"stateHash": "[0-9a-f]*"' "$work/$name-$run.json" | cut -d'"' -f4)
        [ -n "$first" ] || first="$hash"
        [ "$hash" = "$first" ] || fail "$name replay $run: report stateHash $hash, replay 1 gave $first"
    done
    echo "$name: $runs replays: $recorded"
}

record won --level Level_02 --bot smart --frames 2500
record lost --level Tournament_CN --frames 4000
grep -q "won at frame" "$work/rec-won.log" || fail "the recorded classic run was not won"
grep -q "failed at frame" "$work/rec-lost.log" || fail "the recorded race was not lost"
replays won
replays lost
size=$(stat -c %s "$work/won.replay")
[ "$size" -lt 1024 ] || fail "a replay of $size bytes"

# The same track code lays the same track in two runs.
for run in 1 2; do
    "$game" --headless --frames 600 --seed "$run" --track 5WE9-M1SJ --data-dir "$work/code-$run" \
        --content-dir "$content" --report "$work/code-$run.json" > /dev/null 2>&1
done
d1=$(grep -o '"trackDigest": "[0-9a-f]*"' "$work/code-1.json"); d2=$(grep -o '"trackDigest": "[0-9a-f]*"' "$work/code-2.json")
[[ "$d1" =~ [0-9a-f]{16} ]] && [ "$d1" = "$d2" ] || fail "track code: '$d1' then '$d2'"
grep -q '"levelName": "RandomLevel"' "$work/code-1.json" || fail "track code: not the generated level"

# Bad codes: exit 2 with the reason.
for code in 5WE9-M1S 5WE9-M1SJX 5WE9-M1SU 5WE9-M1SK; do
    set +e; out=$("$game" --headless --frames 5 --track "$code" --data-dir "$work/bad-code" --content-dir "$content" 2>&1); rc=$?; set -e
    [ "$rc" = 2 ] || fail "--track $code: exit $rc"
    grep -q "track code" <<< "$out" || fail "--track $code: '$out'"
done

# Bad replays: exit 1 with the reason; nothing is written over.
head -c 40 "$work/won.replay" > "$work/truncated.replay"
head -c $((1024 * 1024 + 1)) /dev/zero > "$work/oversized.replay"
cp "$work/won.replay" "$work/garbled.replay"; printf '\x55' | dd of="$work/garbled.replay" bs=1 seek=30 conv=notrunc 2> /dev/null
printf 'not a replay at all' > "$work/text.replay"
other="$work/other-content"; cp -r "$content" "$other"
sed -i 's/"maxDiffBetweenPoints": *\([0-9.]*\)/"maxDiffBetweenPoints": 1.2345/' "$other/config.json"
cmp -s "$content/config.json" "$other/config.json" && echo '{}' > "$other/extra.json"
check_refused() {
    local file="$1" expect="$2"; shift 2
    local before=""; [ -e "$file" ] && before=$(md5sum < "$file")
    set +e; out=$("$game" --headless --replay "$file" --content-dir "$@" 2>&1); rc=$?; set -e
    [ "$rc" = 1 ] || fail "$(basename "$file"): exit $rc"
    grep -q "$expect" <<< "$out" || fail "$(basename "$file"): '$out' lacks '$expect'"
    if [ -n "$before" ]; then [ "$(md5sum < "$file")" = "$before" ] || fail "$(basename "$file") was changed"
    else [ ! -e "$file" ] || fail "$(basename "$file") was made"; fi
}
check_refused "$work/truncated.replay" "cut short" "$content"
check_refused "$work/oversized.replay" "larger than a replay" "$content"
check_refused "$work/garbled.replay" "damaged" "$content"
check_refused "$work/text.replay" "not a Crestline replay" "$content"
check_refused "$work/won.replay" "recorded with other game content" "$other"
check_refused "$work/missing.replay" "does not exist" "$content"
[ "$failures" -eq 0 ]
