#!/usr/bin/env bash
# Deterministic play: the same content, save, seed and bot give the same
# stateHash (every physics body's position, angle and velocity) in every run.
# A race level is stopped mid-race (the player's car, three opponents, loose
# obstacles all moving) and a classic level after its result.
set -euo pipefail
game="$1"; content="$2"; work="$3"; runs="${4:-10}"
rm -rf "$work"; mkdir -p "$work"

# hash <run> <extra options...>: prints the stateHash of one run on a fresh save
hash() {
    local dir="$work/run-$1"; shift
    mkdir -p "$dir"
    "$game" --headless --start-level --bot smart --seed 11 --data-dir "$dir" \
        --content-dir "$content" --report "$dir/report.json" "$@" > /dev/null 2>&1 || true
    grep -o '"stateHash": "[0-9a-f]*"' "$dir/report.json" | cut -d'"' -f4 || true
}

failures=0
for level in "Tournament_CN --frames 900" "Level_02 --frames 1500"; do
    name="${level%% *}"
    # Five runs at a time: the runs are independent processes.
    for ((run = 1; run <= runs; ++run)); do
        # shellcheck disable=SC2086
        hash "$name-$run" --level $level > "$work/$name-$run.hash" &
        if ((run % 5 == 0)); then wait; fi
    done
    wait
    first=$(cat "$work/$name-1.hash")
    for ((run = 1; run <= runs; ++run)); do
        got=$(cat "$work/$name-$run.hash")
        if ! [[ "$got" =~ ^[0-9a-f]{16}$ ]]; then
            echo "FAIL: $level run $run: no stateHash ($got)"; failures=$((failures + 1))
        elif [ "$got" != "$first" ]; then
            echo "FAIL: $level run $run: stateHash $got, run 1 gave $first"; failures=$((failures + 1))
        fi
    done
    echo "$level: $runs runs, stateHash $first"
done
[ "$failures" -eq 0 ]
