#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from exec until the window is mapped, and PSS once
# idle, for nightpad, sunpad, a bare Qt window with the same nine widgets
# (the toolkit's floor) and xcalc, all under one Xvfb in one run, with the
# runs interleaved. Figures are medians, shown as ratios to the bare window.
#   bench/startup.sh BUILD_DIR [ROUNDS [NAME=PROGRAM ...]]
# Extra NAME=PROGRAM pairs join the same run, e.g. an older build to compare.
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-5}
shift $(($# < 2 ? $# : 2))
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Waits for Xvfb to end: a dying server removes its socket, which a new one on
# the same display number may already have made.
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

gcc -O2 -o "$work/time-to-window" "$here/time_to_window.c" -lX11
source "$here/../tests/xserver.sh"
start_xvfb "$work"

declare -A command=(
    [minimal]="$build/bench/minimal_window"
    [nightpad]="$build/nightpad/nightpad"
    [sunpad]="$build/sunpad/sunpad"
    [xcalc]="$(command -v xcalc)"
)
order=(minimal nightpad sunpad xcalc)
for extra in "$@"; do
    command[${extra%%=*}]=${extra#*=}
    order+=("${extra%%=*}")
done
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
xprop -root >/dev/null 2>&1 || { echo "startup.sh: Xvfb on $DISPLAY does not answer" >&2; exit 1; }
for program in "${order[@]}"; do # warm the caches
    "${command[$program]}" &
    sleep 1
    kill $! 2>/dev/null || true
done
for round in $(seq "$rounds"); do
    for program in "${order[@]}"; do
        "$work/time-to-window" -n 3 -s 500 -- "${command[$program]}" |
            sed -n 's/^run [0-9]*: map_ms=\([0-9.]*\) rss_kib=[0-9-]* pss_kib=\([0-9-]*\)$/\1 \2/p' >>"$work/$program"
    done
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
base_ms=$(cut -d' ' -f1 "$work/minimal" | median)
base_pss=$(cut -d' ' -f2 "$work/minimal" | median)
printf '%-16s %6s %12s %9s %12s\n' program runs "map ms" "PSS KiB" "ratio map/PSS"
for program in "${order[@]}"; do
    ms=$(cut -d' ' -f1 "$work/$program" | median)
    pss=$(cut -d' ' -f2 "$work/$program" | median)
    printf '%-16s %6d %12.1f %9.0f %6.2fx %5.2fx\n' "$program" "$(wc -l <"$work/$program")" "$ms" "$pss" \
        "$(echo "$ms / $base_ms" | bc -l)" "$(echo "$pss / $base_pss" | bc -l)"
done
