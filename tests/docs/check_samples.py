#!/usr/bin/env python3
"""Runs the runnable samples of the manual and compares what they print with the manual.

Usage: check_samples.py OVW DOCS_FOLDER

A runnable sample is a fenced block opened with ```ovw run; the fenced block that follows
it must be opened with ```output and holds the exact standard output. Each sample runs in
a fresh temporary folder with no standard input; its exit code is not checked, so a sample
may end in an error to show what precedes it.
"""
import difflib
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(.*)$")


def blocks(path):
    """(line number, info string, text) of every fenced block of a Markdown file."""
    found, inside, start, info, body = [], False, 0, "", []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = FENCE.match(line.rstrip("\n"))
            if m and not inside:
                inside, start, info, body = True, number, m.group(1).strip(), []
            elif m and inside and not m.group(1).strip():
                inside = False
                found.append((start, info, "".join(body)))
            elif inside:
                body.append(line)
    return found


def main():
    ovw, docs = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures, samples = [], 0
    for folder, _, files in os.walk(docs):
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            path = os.path.join(folder, name)
            found = blocks(path)
            for i, (line, info, text) in enumerate(found):
                if info != "ovw run":
                    continue
                samples += 1
                where = f"{os.path.relpath(path, docs)}:{line}"
                if i + 1 >= len(found) or found[i + 1][1] != "output":
                    failures.append(f"{where}: a runnable sample needs an output block after it")
                    continue
                with tempfile.TemporaryDirectory(prefix="ovw-sample-") as work:
                    with open(os.path.join(work, "sample.ovw"), "w") as f:
                        f.write(text)
                    proc = subprocess.run([ovw, "sample.ovw"], cwd=work, stdin=subprocess.DEVNULL,
                                          capture_output=True, timeout=60)
                actual = proc.stdout.decode("latin-1")
                expected = found[i + 1][2]
                if actual != expected:
                    diff = "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                                        "manual", "ovw"))
                    failures.append(f"{where}: the output differs\n{diff}"
                                    f"standard error was:\n{proc.stderr.decode('latin-1')}")
    for failure in failures:
        print("FAIL " + failure)
    if samples == 0:
        print("FAIL no runnable sample found")
        return 1
    print(f"{samples - len(failures)} of {samples} samples printed what the manual shows")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
