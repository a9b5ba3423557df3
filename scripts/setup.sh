#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named as arguments, when they are missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config python3 libgtest-dev libbenchmark-dev libffi-dev libmimalloc-dev libedit2 groff-base dpkg-dev file "$@")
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
