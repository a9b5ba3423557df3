#!/usr/bin/env bash
# Benchmarks ovw against Lua 5.4, LuaJIT (-joff), Python 3 and C: run.sh [--runs N] [BENCHMARK...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" lua5.4 luajit gcc time
"$top/scripts/build.sh" release >&2
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$top/bench/run.py" --ovw "$top/build/ovw" "$@"
