#!/usr/bin/env bash
# Converter benchmark over several kinds of 65 536-row x 12-column workbook, made by
# tests/fixtures/xls/make_big.py with xlwt: mixed (integers, floats and distinct 38-letter strings),
# numbers (integers and floats only), short (distinct short strings and integers) and shared (64
# long strings repeated over every cell). Each workbook is converted by tabulyx and by catdoc's
# xls2csv (the peer reading the same cells and writing their text to a file, as CSV), in
# interleaved rounds (tabulyx, xls2csv, tabulyx, ...) so that both see the same state of a shared
# machine. For each side it prints the medians of wall time, CPU time (user + system), peak resident
# memory and minor page faults (/usr/bin/time), and the median of the round-by-round ratios
# tabulyx / xls2csv; CPU time is the steadier figure. An xlrd script writing the same XML is run
# once per workbook: its output must equal tabulyx's byte for byte, and its figures are printed.
# Usage: bench/tabulyx/run_bench.sh [build-dir] (default: build). RUNS rounds (default 7); KINDS
# picks workbooks (default "mixed numbers short shared"); XLRD=0 skips the xlrd run. Needs
# python3-xlwt, python3-xlrd, catdoc and time. Workbooks are kept in <build-dir>/scratch/tabulyx_bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-7}
kinds=${KINDS:-mixed numbers short shared}
python=/usr/bin/python3
books=$build/scratch/tabulyx_bench
mkdir -p "$books"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME COMMAND...: one run; appends "wall cpu peakKiB minorFaults" to $out/NAME.
run() {
    local name=$1
    shift
    /usr/bin/time -f '%e %U %S %M %R' -o "$out/time.txt" "$@" >/dev/null
    awk '{printf "%s %.3f %s %s\n", $1, $2 + $3, $4, $5}' "$out/time.txt" >>"$out/$name"
}

# median FILE COLUMN
median() {
    sort -g -k"$2,$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# row NAME: the medians of one side.
row() {
    printf '  %-8s wall %6.3f s  cpu %6.3f s  peak %6.1f MiB  faults %7d\n' "$1" "$(median "$out/$1" 1)" \
        "$(median "$out/$1" 2)" "$(awk -v k="$(median "$out/$1" 3)" 'BEGIN {print k / 1024}')" "$(median "$out/$1" 4)"
}

echo "tabulyx: first worksheet -> XML file (document built and saved through liborbanix)"
echo "xls2csv: every worksheet -> CSV file (catdoc $(dpkg-query -W -f='${Version}' catdoc 2>/dev/null || echo '?'))"
for kind in $kinds; do
    xls=$books/$kind.xls
    if [[ ! -f $xls ]]; then
        echo "making $xls ..."
        "$python" "$root/tests/fixtures/xls/make_big.py" "$xls" 65536 12 "$kind"
    fi
    rm -f "$out/tabulyx" "$out/xls2csv" "$out/xlrd"
    for ((i = 0; i < runs; i++)); do
        run tabulyx "$build/tools/tabulyx/tabulyx" "$xls" "$out/tabulyx.xml"
        run xls2csv sh -c 'exec xls2csv "$0" >"$1"' "$xls" "$out/xls2csv.csv"
    done
    ls -l "$xls" | awk -v k="$kind" -v n="$runs" '{printf "%s: %s (%.1f MB), %d rounds\n", k, $9, $5 / 1e6, n}'
    row tabulyx
    row xls2csv
    paste "$out/tabulyx" "$out/xls2csv" | awk '{print $1 / $5, $2 / $6}' >"$out/ratio"
    printf '  tabulyx/xls2csv: wall %.2fx, cpu %.2fx (median of round ratios; target <= 1)\n' \
        "$(median "$out/ratio" 1)" "$(median "$out/ratio" 2)"
    if [[ ${XLRD:-1} != 0 ]]; then
        run xlrd "$python" "$root/bench/tabulyx/xlrd_to_xml.py" "$xls" "$out/xlrd.xml"
        row xlrd
        if cmp -s "$out/tabulyx.xml" "$out/xlrd.xml"; then
            echo "  tabulyx and xlrd outputs are identical"
        else
            echo "  OUTPUTS DIFFER"
        fi
    fi
done
