#!/usr/bin/env bash
# Configures and builds one configuration: build.sh [release|sanitize|checked].
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-release}" in
  release) dir="$top/build"; flags=() ;;
  sanitize) dir="$top/build-sanitize"; flags=(-DOVW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  checked) dir="$top/build-checked"; flags=(-DOVW_CHECKED=ON) ;;
  *) echo "usage: build.sh [release|sanitize|checked]" >&2; exit 2 ;;
esac
[ -f "$dir/build.ninja" ] || cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
ninja -C "$dir" --quiet
