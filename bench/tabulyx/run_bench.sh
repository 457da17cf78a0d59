#!/usr/bin/env bash
# Converter benchmark: a 65 536-row x 12-column workbook (mixed numbers and strings, ~19 MB, made
# by tests/fixtures/xls/make_big.py with xlwt) converted by tabulyx, by catdoc's xls2csv and by an
# xlrd script writing the same XML. Prints the best wall time of RUNS runs and the peak resident
# memory (/usr/bin/time -v) of each, and the ratios of tabulyx to the peers.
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

# measure NAME COMMAND...: best elapsed seconds and largest peak RSS (KiB) over $runs runs.
measure() {
    local name=$1
    shift
    local best="" peak=0
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -v -o "$out/time.txt" "$@" >/dev/null
        local t m
        t=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$out/time.txt")
        m=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out/time.txt")
        if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$t; fi
        ((m > peak)) && peak=$m
    done
    printf '%-8s %6.2f s %8.1f MiB\n' "$name" "$best" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')"
    eval "time_$name=$best; mem_$name=$peak"
}

ls -l "$xls" | awk '{printf "workbook: %s (%.1f MB), %d runs each\n", $9, $5 / 1e6, '"$runs"'}'
measure tabulyx "$build/tools/tabulyx/tabulyx" "$xls" "$out/tabulyx.xml"
measure catdoc xls2csv "$xls"
measure xlrd /usr/bin/python3 "$root/bench/tabulyx/xlrd_to_xml.py" "$xls" "$out/xlrd.xml"
awk -v t="$time_tabulyx" -v c="$time_catdoc" -v x="$time_xlrd" -v mt="$mem_tabulyx" -v mx="$mem_xlrd" 'BEGIN {
    printf "tabulyx/catdoc time %.2fx (target <= 2), tabulyx/xlrd time %.2fx, tabulyx/xlrd memory %.2fx (target < 1)\n",
        t / c, t / x, mt / mx }'
if cmp -s "$out/tabulyx.xml" "$out/xlrd.xml"; then echo "tabulyx and xlrd outputs are identical"; else echo "OUTPUTS DIFFER"; fi
