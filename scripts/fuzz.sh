#!/usr/bin/env bash
# Builds the protocol fuzzer with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs it for SECONDS (default 60) on a corpus folder.
#   scripts/fuzz.sh [SECONDS]        the corpus lives in build-fuzz/corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
dir=build-fuzz
mkdir -p "$dir/corpus"
command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }
srcs=(fuzz/fuzz_protocol.cpp platform/wire.cpp platform/db.cpp platform/db_local.cpp platform/json_text.cpp server/rules.cpp server/rules_expr.cpp server/rules_file.cpp)
flags=(-std=c++20 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -I.)
if [ ! -x "$dir/fuzz_protocol" ] || [ -n "$(find "${srcs[@]}" platform/json_read.cpp scripts/fuzz.sh platform/*.h server/*.h -newer "$dir/fuzz_protocol" 2>/dev/null)" ]; then
  # rapidjson 1.1 adds to a null pointer at the first push onto its stack, which clang's
  # pointer check reports: that file goes without it.
  clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -fno-sanitize=pointer-overflow -c platform/json_read.cpp -o "$dir/json_read.o"
  clang++ "${flags[@]}" -fsanitize=fuzzer -DGM_RULES_FILE="\"$root/data/rules.json\"" "${srcs[@]}" "$dir/json_read.o" -o "$dir/fuzz_protocol"
fi
# A few seeds: one of each kind of input.
printf '\0{"id":1,"op":"update","writes":[{"path":"serverXs/s1/users/uidAnn/gold","value":{"a":[1,2]}}]}' >"$dir/corpus/seed-update"
printf '\0{"id":2,"op":"get","path":"globalchat/en","query":{"order":"child","child":"v","limitLast":3,"start":{"value":1,"key":"k"}}}' >"$dir/corpus/seed-query"
printf '\1{"event":3,"ok":true,"value":{"a":1},"order":["a"]}' >"$dir/corpus/seed-event"
printf '\2{"rules":[{"path":"a/$uid","read":"owner","write":["owner","operator"],"value":{"kind":"number","min":0}}]}' >"$dir/corpus/seed-rules"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$dir/fuzz_protocol" -artifact_prefix="$dir/" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 "$dir/corpus" 2>"$dir/fuzz.log" ||
  { tail -60 "$dir/fuzz.log" >&2; echo "fuzz: the fuzzer found a fault (see $dir/fuzz.log; the input is kept in $dir/)" >&2; exit 1; }
grep -E "^stat::number_of_executed_units|^Done" "$dir/fuzz.log" | head -2
echo "fuzz: no crash and no sanitizer report in ${seconds} s"
