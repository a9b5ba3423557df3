#!/usr/bin/env bash
# Runs an Orvane program, installing what the build needs and building first when needed.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release >&2
exec "$top/build/ovw" "$@"
