#!/usr/bin/env bash
# Converter benchmark: a 65 536-row x 12-column workbook (mixed numbers and strings, ~19 MB, made
# by tests/fixtures/xls/make_big.py with xlwt) converted by tabulyx, by catdoc's xls2csv and by an
# xlrd script writing the same XML. Prints, for each, the best wall time and the best CPU time
# (user + system) of RUNS runs and the peak resident memory (/usr/bin/time -v), and the ratios of
# tabulyx to the peers. On a shared machine the CPU time is the steadier figure.
# Usage: bench/tabulyx/run_bench.sh [build-dir] (default: build). Needs python3-xlwt, python3-xlrd,
# catdoc and time. The workbook is kept in $TMPDIR/tabulyx_bench.xls between runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
tmp=${TMPDIR:-/tmp}
xls=$tmp/tabulyx_bench.xls
if [[ ! -f $xls ]]; then
    echo "making $xls ..."
    /usr/bin/python3 "$root/tests/fixtures/xls/make_big.py" "$xls" 65536 12
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

less() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a < b)}'; }

# measure NAME COMMAND...: best elapsed and CPU seconds and largest peak RSS (KiB) over $runs runs.
measure() {
    local name=$1
    shift
    local best="" cpuBest="" peak=0
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -v -o "$out/time.txt" "$@" >/dev/null
        local t c m
        t=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$out/time.txt")
        c=$(awk -F': ' '/User time|System time/ {s += $2} END {print s}' "$out/time.txt")
        m=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out/time.txt")
        if [[ -z $best ]] || less "$t" "$best"; then best=$t; fi
        if [[ -z $cpuBest ]] || less "$c" "$cpuBest"; then cpuBest=$c; fi
        ((m > peak)) && peak=$m
    done
    printf '%-8s wall %6.2f s  cpu %6.2f s  peak %7.1f MiB\n' "$name" "$best" "$cpuBest" \
        "$(awk -v k="$peak" 'BEGIN {print k / 1024}')"
    eval "time_$name=$best; cpu_$name=$cpuBest; mem_$name=$peak"
}

ls -l "$xls" | awk '{printf "workbook: %s (%.1f MB), %d runs each\n", $9, $5 / 1e6, '"$runs"'}'
measure tabulyx "$build/tools/tabulyx/tabulyx" "$xls" "$out/tabulyx.xml"
measure catdoc xls2csv "$xls"
measure xlrd /usr/bin/python3 "$root/bench/tabulyx/xlrd_to_xml.py" "$xls" "$out/xlrd.xml"
awk -v t="$time_tabulyx" -v c="$time_catdoc" -v x="$time_xlrd" -v ct="$cpu_tabulyx" -v cc="$cpu_catdoc" \
    -v cx="$cpu_xlrd" -v mt="$mem_tabulyx" -v mx="$mem_xlrd" 'BEGIN {
    printf "tabulyx/catdoc: wall %.2fx, cpu %.2fx (target <= 1)\n", t / c, ct / cc
    printf "tabulyx/xlrd:   wall %.2fx, cpu %.2fx, peak memory %.2fx (target < 1)\n", t / x, ct / cx, mt / mx }'
if cmp -s "$out/tabulyx.xml" "$out/xlrd.xml"; then echo "tabulyx and xlrd outputs are identical"; else echo "OUTPUTS DIFFER"; fi
