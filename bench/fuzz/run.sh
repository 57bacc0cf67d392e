#!/usr/bin/env bash
# Builds the description fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs it for the given number of seconds with the given number of jobs,
# starting from the stored descriptions and the stored fault inputs. New inputs gather in
# build-fuzz/corpus; inputs that crash, leak or hang are written to build-fuzz/findings.
#
#   bash bench/fuzz/run.sh [SECONDS] [JOBS]      (default 600 seconds, 1 job)
#
# With more than one job, the figures (executions, coverage) are printed as it goes and
# at the end; the CPU time is about SECONDS times JOBS.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
jobs=${2:-1}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTABLI_FUZZ=ON -DTABLI_TOOLS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target description_fuzz

mkdir -p build-fuzz/corpus build-fuzz/findings
cp -n resources/layouts/*.layout tests/fuzz/regressions/* build-fuzz/corpus/ 2>/dev/null || true
cd build-fuzz
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384
      -dict=../bench/fuzz/description.dict -artifact_prefix=findings/ -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  # Fork mode: the jobs share the corpus, and a fault is kept and reported without ending
  # the run.
  ./description_fuzz "${args[@]}" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 corpus
else
  ./description_fuzz "${args[@]}" corpus
fi
