#!/usr/bin/env bash
# Runs the whole program's storm for a million steps: 16 seeds of 62,500 steps, other seeds
# than the tests take, as many at once as the machine has cores (or JOBS says). Prints each
# seed's result and time, and exits with 1 when a seed fails; its report says how to replay it.
#   [JOBS=N] run.sh STORM_TEST [FIRST_SEED] [SEEDS] [STEPS]
set -uo pipefail
test_binary=$1
first=${2:-1001}
count=${3:-16}
steps=${4:-62500}
export QT_QPA_PLATFORM=offscreen TABLI_STORM_STEPS=$steps
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$(date +%s)
seq "$first" $((first + count - 1)) | xargs -P "${JOBS:-$(nproc)}" -I{} sh -c \
  'begin=$(date +%s); TABLI_STORM_SEED={} "$0" >"$1/{}.log" 2>&1; echo "$? $(( $(date +%s) - begin ))" >"$1/{}.result"' \
  "$test_binary" "$logs"
failed=0
for seed in $(seq "$first" $((first + count - 1))); do
  read -r code seconds <"$logs/$seed.result"
  if [ "$code" = 0 ]; then
    echo "seed $seed: $steps steps passed in ${seconds} s"
  else
    failed=1
    echo "seed $seed: FAILED after ${seconds} s"
    if grep -q 'FAIL!' "$logs/$seed.log"; then
      grep -A20 'FAIL!' "$logs/$seed.log" | sed 's/^/    /'
    else
      # A crash or a sanitizer's report: its end.
      tail -40 "$logs/$seed.log" | sed 's/^/    /'
    fi
  fi
done
echo "$((count * steps)) steps in $(( $(date +%s) - start )) s"
exit $failed
