#!/bin/sh
# The level checker's exit status over the checker's test levels (read before the shipped content):
# 0 when every level asked about was won, 1 when one was never won or cannot be played, 2 for a bad
# option; each with the line that says why.
checker="$1"
levels="$2"
shipped="$3"
failed=0
expect() {
    want="$1"
    text="$2"
    shift 2
    out="$("$checker" --assets "$levels" --assets "$shipped" --games 3 --random-games 10 --replay 0 --quiet "$@" 2>&1)"
    status=$?
    if [ "$status" -ne "$want" ]; then
        printf 'level-checker %s: exit status %s, not %s\n%s\n' "$*" "$status" "$want" "$out"
        failed=1
    elif ! printf '%s' "$out" | grep -qF -- "$text"; then
        printf 'level-checker %s: the output does not say "%s"\n%s\n' "$*" "$text" "$out"
        failed=1
    fi
}
expect 0 "level 4 (20 steps, make 16): won 3 of 3" 4
expect 0 "replayed 1 win through the screen: each was won there too" 4 --replay 1
expect 1 "level 1 (5 steps, make 2048): NEVER WON in 3 games" 1 4
expect 1 "level 2: cannot be played: map/no-such-map.tmx (level 2) cannot be read as a map" 2
expect 1 "level 7: random swipes win it 10 times in 10" 7 --trivial-from 5
expect 0 "random swipes win 100 %" 7 --trivial-from 8
expect 2 "unknown option \"--fast\"" --fast
expect 2 "the asset folder /no/such/folder does not exist" --assets /no/such/folder
exit "$failed"
