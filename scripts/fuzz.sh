#!/usr/bin/env bash
# Fuzzes the whole interpreter with AFL++ over the sanitizer build.
#   fuzz.sh SECONDS [JOBS] [OUTPUT]
# Builds build-fuzz/ with AFL++'s compiler and ASan+UBSan, seeds the corpus with
# the program tests, uses the dictionary made from the keyword table, and runs
# JOBS fuzzers (default 1) for SECONDS into OUTPUT (default build-fuzz/findings;
# an existing OUTPUT is resumed). Prints the totals, and each crash with the
# sanitizer's report; exits 1 when there is any crash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz.sh SECONDS [JOBS] [OUTPUT]}
jobs=${2:-1}
dir="$top/build-fuzz"
out=${3:-$dir/findings}

"$top/scripts/setup.sh" afl++ clang
if [ ! -f "$dir/build.ninja" ]; then
  CC=afl-clang-fast CXX=afl-clang-fast++ AFL_QUIET=1 \
    cmake -S "$top" -B "$dir" -G Ninja -DOVW_SANITIZE=ON -DCMAKE_CXX_FLAGS=-Wno-unknown-attributes >/dev/null
fi
AFL_QUIET=1 ninja -C "$dir" --quiet ovw_fuzz fuzz_dict
target="$dir/tests/fuzz/ovw_fuzz"
dict="$dir/tests/fuzz/ovw.dict"

# Every program test is a seed, its fixture files too.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$out"
find "$top/tests/programs" -name '*.ovw' -size -64k | while read -r f; do
  cp "$f" "$seeds/$(echo "${f#"$top"/tests/programs/}" | tr / _)"
done

export AFL_SKIP_CPUFREQ=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export AFL_SKIP_CRASHES=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:hard_rss_limit_mb=2048
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:symbolize=0
pids=()
for ((j = 0; j < jobs; j++)); do
  name=main role=-M
  [ "$j" -gt 0 ] && name="secondary$j" role=-S
  scratch="$out/scratch-$name"
  mkdir -p "$scratch"
  # A fuzzer of an earlier run into the same folder goes on from its queue.
  input="$seeds"
  [ -d "$out/$name/queue" ] && input=-
  afl-fuzz $role "$name" -i "$input" -o "$out" -x "$dict" -t 2000+ -m none -V "$seconds" \
    -- "$target" "$scratch" @@ >"$out/$name.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=$?; done
[ "$status" -eq 0 ] || { echo "afl-fuzz failed; the last lines of its log:"; tail -n 20 "$out/main.log"; exit 1; }

for stats in "$out"/*/fuzzer_stats; do
  echo "$(basename "$(dirname "$stats")"): $(awk -F' *: *' '/^(run_time|execs_done|execs_per_sec|corpus_count|edges_found|total_edges|bitmap_cvg|saved_crashes|saved_hangs) / {printf "%s=%s ", $1, $2}' "$stats")"
done

# The edges that the fuzzers' queues reach together.
union="$out/union"
rm -rf "$union"
mkdir -p "$union" "$out/scratch-showmap"
for q in "$out"/*/queue; do
  for f in "$q"/id:*; do ln -f "$f" "$union/$(basename "$(dirname "$q")")-${f##*/}"; done
done
AFL_QUIET=1 afl-showmap -C -i "$union" -o /dev/null -t 5000 -m none -- "$target" "$out/scratch-showmap" @@ 2>&1 |
  sed -n 's/\x1b\[[0-9;]*m//g; s/^\[+\] A coverage of/all queues: a coverage of/p'

crashes=$(find "$out" -path '*/crashes/id:*' -type f | sort)
[ -z "$crashes" ] && { echo "fuzz: no crashes"; exit 0; }
echo "fuzz: crashes found:"
replay="$out/replay"
mkdir -p "$replay"
for c in $crashes; do
  echo "== $c"
  od -c "$c" | head -n 20
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$target" "$replay" "$c" </dev/null 2>&1 >/dev/null | grep -E "ERROR|SUMMARY|runtime error|#[0-9] " | head -n 20 || true
done
exit 1
