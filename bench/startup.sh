#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark of nightpad and sunpad against a bare Qt window with the
# same nine widgets (the toolkit's floor) and xcalc, all under one Xvfb with
# no compositor and a private session bus (without one every Qt start forks
# dbus-launch, and the bus it leaves behind changes the later starts).
#   bench/startup.sh BUILD_DIR [ROUNDS [NAME=PROGRAM ...]]
#       time from exec to the window mapped and to it fully painted (the end
#       of the first burst of drawing, seen with the X Damage extension), CPU
#       and PSS once idle; the programs interleaved round by round. Prints
#       the medians with their ratios to the bare window, then, per program,
#       the median and the spread (quartiles) of the paired ratios of each
#       round's time to painted.
#   bench/startup.sh --instructions BUILD_DIR [NAME=PROGRAM ...]
#       instructions from exec to the first idle after painting, counted by
#       callgrind: the figure that stays stable on a noisy machine.
# Extra NAME=PROGRAM pairs join the same run, e.g. an older build to compare.
set -euo pipefail
mode=time
if [ "${1:-}" == "--instructions" ]; then mode=instructions; shift; fi
build=$(realpath "$1")
shift
rounds=40
if [ "$mode" == time ] && [ $# -gt 0 ] && [[ "$1" != *=* ]]; then rounds=$1; shift; fi
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
bus_pid=
# Waits for Xvfb to end: a dying server removes its socket, which a new one on
# the same display number may already have made.
trap 'kill $(jobs -p) $bus_pid 2>/dev/null || true; wait; rm -rf "$work"' EXIT

source "$here/../tests/xserver.sh"
start_xvfb "$work"
eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2>"$work/bus.pid" |
    sed 's/^/export DBUS_SESSION_BUS_ADDRESS=/')"
bus_pid=$(cat "$work/bus.pid")

programs=(minimal="$build/bench/minimal_window" nightpad="$build/nightpad/nightpad"
          sunpad="$build/sunpad/sunpad" xcalc="$(command -v xcalc)" "$@")

if [ "$mode" == instructions ]; then
    gcc -O2 -shared -fPIC -o "$work/idle_after_paint.so" "$here/idle_after_paint.c" -ldl
    printf '%-16s %14s %7s\n' program instructions ratio
    base=
    for entry in "${programs[@]}"; do
        name=${entry%%=*}
        [ "$name" == xcalc ] && continue # not a glib main loop: the shim cannot see it idle
        IDLE_AFTER_PAINT=1 LD_PRELOAD="$work/idle_after_paint.so" \
            valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "${entry#*=}" >/dev/null 2>&1 || true
        count=$(sed -n 's/^summary: //p' "$work/$name.out")
        base=${base:-$count}
        printf '%-16s %14s %6.3fx\n' "$name" "$count" "$(echo "$count / $base" | bc -l)"
    done
    exit 0
fi

gcc -O2 -o "$work/time_to_paint" "$here/time_to_paint.c" -lX11 -lXdamage -lXfixes
for entry in "${programs[@]}"; do # warm the caches
    "${entry#*=}" &
    sleep 1
    kill $! 2>/dev/null || true
done
"$work/time_to_paint" -n "$rounds" -s 500 -- "${programs[@]}" >"$work/runs"
sed -n '/^program /,$p' "$work/runs"
echo
echo "time to painted, paired with the bare window's in the same round:"
awk '
    / round [0-9]+: / {
        name = $1; round = $3; sub(":", "", round)
        for (i = 4; i <= NF; i++) if ($i ~ /^paint=/) { split($i, kv, "="); paint[name, round] = kv[2] }
        if (!(name in seen)) { seen[name] = 1; order[++count] = name }
        if (round > rounds) rounds = round
    }
    function quantile(values, n, q,    position) {
        position = 1 + (n - 1) * q
        return values[int(position)] + (position - int(position)) * (values[int(position) + 1] - values[int(position)])
    }
    END {
        printf "%-16s %8s %8s %8s\n", "program", "median", "q1", "q3"
        for (p = 2; p <= count; p++) {
            n = 0
            for (r = 1; r <= rounds; r++)
                if (((order[p], r) in paint) && ((order[1], r) in paint) && paint[order[1], r] > 0)
                    ratios[++n] = paint[order[p], r] / paint[order[1], r]
            for (i = 2; i <= n; i++) for (j = i; j > 1 && ratios[j - 1] > ratios[j]; j--) {
                t = ratios[j]; ratios[j] = ratios[j - 1]; ratios[j - 1] = t
            }
            printf "%-16s %7.3fx %7.3fx %7.3fx\n", order[p], quantile(ratios, n, 0.5), quantile(ratios, n, 0.25), quantile(ratios, n, 0.75)
        }
    }' "$work/runs"
