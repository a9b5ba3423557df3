#!/usr/bin/env bash
# Installs the release build into a temporary prefix and runs programs through the installed
# ovw alone (no build tree on PATH, no OVDIR): the examples, every library file, an
# executable script found on PATH; then builds the Debian package and checks its contents.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
"$top/scripts/build.sh" release >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
mkdir -p "$tmp/work" "$tmp/scripts"
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/ovw" ] || fail "no bin/ovw"

# Runs a command in the scratch folder with only the installed ovw to be found.
installed() { (cd "$tmp/work" && env -u OVDIR -u OVINC PATH="$tmp/scripts:$prefix/bin:/usr/bin:/bin" "$@"); }

installed ovw --version | grep -q "^Orvane Interpreter" || fail "ovw --version"

# The installed examples against their expectations in tests/examples (an example whose
# shared library this machine lacks is skipped).
checked=0
for example in "$prefix/share/doc/ovw/examples/"*.ovw; do
  stem="$top/tests/examples/$(basename "$example" .ovw)"
  if [ -f "$stem.library" ]; then
    /sbin/ldconfig -p | grep -q "$(head -1 "$stem.library")" || continue
  fi
  installed /usr/bin/python3 "$top/tests/run_program.py" "$prefix/bin/ovw" "$example" "$stem" >"$tmp/report" ||
    fail "$(basename "$example"): $(cat "$tmp/report")"
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || fail "no example was installed"

# Every library file compiles when included from anywhere.
library="$prefix/share/ovw/include"
for file in "$library"/*.e; do
  [ -f "$file" ] || fail "no library file was installed"
  printf 'include %s\n' "$(basename "$file")" >"$tmp/work/uses.ovw"
  installed ovw uses </dev/null >/dev/null || fail "including $(basename "$file")"
done

# An executable script without an extension, run by name from PATH.
printf '#!/usr/bin/env ovw\nputs(1, "script ok\\n")\n' >"$tmp/scripts/tool"
chmod +x "$tmp/scripts/tool"
[ "$(installed tool </dev/null)" = "script ok" ] || fail "an executable script on PATH"

# The Debian package: what it holds, what it needs, and that it runs where it is unpacked.
(cd "$build" && cpack -G DEB >/dev/null 2>&1) || fail "cpack -G DEB"
deb=$(ls -t "$build"/ovw_*.deb | head -1)
listing=$(dpkg-deb -c "$deb")
for wanted in ./usr/bin/ovw ./usr/share/ovw/include/ ./usr/share/man/man1/ovw.1 ./usr/share/doc/ovw/ \
    ./usr/share/doc/ovw/examples/ ./usr/share/vim/vimfiles/syntax/orvane.vim \
    ./usr/share/vim/vimfiles/ftdetect/orvane.vim ./usr/share/ovw/orvane.tmLanguage.json; do
  grep -q " $wanted\$" <<<"$listing" || fail "the package lacks $wanted"
done
# Every shared library the executable loads comes from a package it depends on.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in $(ldd "$build/ovw" | awk '/=>/ { print $3 }'); do
  owner=$(dpkg -S "*/x86_64-linux-gnu/$(basename "$(readlink -f "$lib")")" | head -1 | cut -d: -f1)
  grep -qw -- "$owner" <<<"$depends" || fail "the package does not depend on $owner"
done
dpkg-deb -x "$deb" "$tmp/unpacked"
printf 'include ov_text.e\nputs(1, join(split("a package", " "), "-") & "\\n")\n' >"$tmp/work/pkg.ovw"
[ "$(cd "$tmp/work" && env -u OVDIR -u OVINC "$tmp/unpacked/usr/bin/ovw" pkg </dev/null)" = "a-package" ] ||
  fail "the unpacked package"
echo "install check: ok ($checked examples, $(ls "$library" | wc -l) library files)"
