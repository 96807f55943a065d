#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*Fuzz.cpp, each linked with the portable
# core) with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs each for a bounded time.
#   tools/run-fuzz.sh [SECONDS] [TARGET...]     default: 60 seconds, all targets
# Seeds come from tests/fuzz/corpus/<target>/; the growing corpus lives in
# build/fuzz/corpus/<target>/, crashing inputs in build/fuzz/artifacts/.
# Keep an input that found a fault as a regression case in the unit tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
shift || true
out=$top/build/fuzz
mkdir -p "$out/obj" "$out/artifacts"

cxx=${CXX_FUZZ:-clang++}
common=(-std=c++20 -g -O1 -fno-omit-frame-pointer -I"$top/src" -I"$top")
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)

# The core once, with the simulated host for the targets that fuzz host memory,
# as a library the targets take only what they need from.
objects=()
# The package's sample bindings, built in as the first start's (the builds make it the same way).
python3 "$top/tools/embed-sample-bindings.py" "$top/cmake/SampleBindings.cpp.in" "$top/package/Orbisight2004.cfg" \
  "$out/generated/SampleBindings.cpp"
for src in "$top"/src/*/*.cpp "$top"/simhost/*.cpp "$out/generated/SampleBindings.cpp"; do
  case "$src" in *Win32.cpp) continue ;; esac
  rel=${src#"$top"/}
  rel=${rel#src/}
  obj=$out/obj/${rel//\//_}.o
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$top/src" "$top/simhost" -name '*.h' -newer "$obj" -print -quit)" ]; then
    echo "$src $obj"
  fi
done | xargs -r -P "$(nproc 2>/dev/null || echo 2)" -n 2 sh -c \
  "$cxx ${common[*]} ${sanitize[*]} -fsanitize=fuzzer-no-link -c \"\$0\" -o \"\$1\""
rm -f "$out/core.a"
ar rcs "$out/core.a" "$out"/obj/*.o

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/tests/fuzz/*Fuzz.cpp; do targets+=("$(basename "$f" Fuzz.cpp | tr 'A-Z' 'a-z')"); done
fi

status=0
for name in "${targets[@]}"; do
  src=$(ls "$top"/tests/fuzz/*Fuzz.cpp | while read -r f; do
    if [ "$(basename "$f" Fuzz.cpp | tr 'A-Z' 'a-z')" = "$name" ]; then echo "$f"; fi; done)
  [ -n "$src" ] || { echo "no fuzz target $name" >&2; exit 2; }
  bin=$out/$name-fuzz
  "$cxx" "${common[@]}" "${sanitize[@]}" -fsanitize=fuzzer "$src" "$out/core.a" -o "$bin"
  corpus=$out/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "$top/tests/fuzz/corpus/$name" ] && seeds+=("$top/tests/fuzz/corpus/$name")
  dict=()
  [ -f "$top/tests/fuzz/$name.dict" ] && dict=(-dict="$top/tests/fuzz/$name.dict")
  # The shipped sample is a good seed for the bindings reader.
  [ "$name" = bindings ] && cp "$top/package/Orbisight2004.cfg" "$corpus/sample.cfg"
  echo "== fuzzing $name for ${seconds}s"
  set +e
  timeout $((seconds + 120)) "$bin" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" "${dict[@]}" "$corpus" "${seeds[@]}" \
    >"$out/$name.log" 2>&1
  rc=$?
  set -e
  grep -E '(INITED|DONE) |stat::number_of_executed_units|SUMMARY|ERROR|Test unit written' "$out/$name.log" || true
  if [ $rc -ne 0 ]; then
    echo "fuzz target $name found a fault (exit $rc): see $out/$name.log and $out/artifacts/" >&2
    status=1
  fi
done
exit $status
