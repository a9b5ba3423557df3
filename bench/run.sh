#!/usr/bin/env bash
# Benchmarks ovw against Lua 5.4, LuaJIT (-joff), Python 3 and C: run.sh [--runs N] [BENCHMARK...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
packages=(lua5.4 luajit python3 gcc time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release >&2
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$top/bench/run.py" --ovw "$top/build/ovw" "$@"
