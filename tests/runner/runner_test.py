#!/usr/bin/env python3
"""The program-case runner on cases of its own: those in pass/ must pass, and each case
in fail/ must fail with the text of its `-- fails:` comment in the runner's report."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
runner = os.path.join(here, "..", "run_program.py")


def run(ovw, case, *stem):
    proc = subprocess.run([sys.executable, runner, ovw, case, *stem], capture_output=True, text=True,
                          errors="replace")
    return proc.returncode, proc.stdout + proc.stderr


def main():
    ovw = sys.argv[1]
    wrong = []
    for name in sorted(os.listdir(os.path.join(here, "pass"))):
        if not name.endswith(".ovw"):
            continue
        stem = os.path.join(here, "expect", name[:-4])
        has_stem = any(f.startswith(name[:-4] + ".") for f in os.listdir(os.path.join(here, "expect")))
        code, report = run(ovw, os.path.join(here, "pass", name), *([stem] if has_stem else []))
        if code != 0:
            wrong.append(f"pass/{name} failed:\n{report}")
    for name in sorted(os.listdir(os.path.join(here, "fail"))):
        if not name.endswith(".ovw"):
            continue
        case = os.path.join(here, "fail", name)
        with open(case) as f:
            reason = re.search(r"^-- fails: (.*)$", f.read(), re.M).group(1)
        code, report = run(ovw, case)
        if code != 1 or reason not in report:
            wrong.append(f"fail/{name} gave {code} without {reason!r}:\n{report}")
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
