#!/usr/bin/env bash
# The tests whose verdicts must not depend on how busy the machine is, run on a
# machine made busy: a busy loop on every core but one, the end-to-end tests
# twice, then every test with two jobs. For whoever changes the module's
# threads or the way the test host meets them.
#   tools/test-under-load.sh [NATIVE_BUILD_DIR]     (make test-under-load)
# Environment: JOBS, the end-to-end rounds' parallel jobs (default 2; make passes its own).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/native}
jobs=${JOBS:-2}
cores=$(nproc 2>/dev/null || echo 2)
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap stop_loops EXIT
for _ in $(seq $((cores > 1 ? cores - 1 : 1))); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
echo "busy loops on ${#loops[@]} of $cores cores"
status=0
for round in 1 2; do
  echo "end-to-end tests under load, round $round"
  (cd "$build" && ctest --output-on-failure -j"$jobs" -L e2e) || status=1
done
echo "every test under load, two jobs"
make -C "$top" test JOBS=2 || status=1
exit $status
