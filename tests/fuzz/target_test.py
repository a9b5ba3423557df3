#!/usr/bin/env python3
"""The fuzz target's confinement: what a program run by it can and cannot reach.

Usage: target_test.py OVW_FUZZ
"""
import os
import subprocess
import sys
import tempfile

WITHHELD_BUILTINS = ["peek", "peek4s", "peek4u", "poke", "poke4", "call", "mem_copy",
                     "mem_set", "c_proc", "c_func", "system", "system_exec"]
WITHHELD_SERVICES = ["44", "45", "50", "51", "52", "56", "64", "50.9"]


def run(target, text, scratch_files=()):
    with tempfile.TemporaryDirectory(prefix="ovw-fuzz-test-") as top:
        scratch = os.path.join(top, "scratch")
        os.mkdir(scratch)
        for name in scratch_files:
            open(os.path.join(scratch, name), "w").close()
        program = os.path.join(top, "input")
        with open(program, "wb") as f:
            f.write(text.encode("latin-1"))
        done = subprocess.run([target, scratch, program], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
        err = os.path.join(scratch, "ov.err")
        report = open(err, encoding="latin-1").read() if os.path.exists(err) else ""
        outside = sorted(set(os.listdir(top)) - {"scratch", "input"})
        return done.returncode, done.stdout.decode("latin-1"), report, outside


def main():
    target = os.path.abspath(sys.argv[1])
    failures = []

    def check(what, condition, detail):
        if not condition:
            failures.append(f"{what}: {detail}")

    code, out, report, _ = run(target, 'puts(1, "ran\\n")\n? 6 * 7\n')
    check("an ordinary program", (code, out) == (0, "ran\n42\n"), f"exit {code}, output {out!r}")

    for name in WITHHELD_BUILTINS:
        code, _, report, _ = run(target, f"object x\nx = {name}\n")
        check(f"builtin {name}", code == 1 and f"{name} has not been declared" in report, report)
    # The compact byte of the poke row names the builtin as its word does.
    code, _, report, _ = run(target, "\xd3(0, 0)\n")
    check("poke as a compact byte", code == 1 and "poke has not been declared" in report, report)

    for service in WITHHELD_SERVICES:
        code, _, report, _ = run(target, f"? machine_func({service}, {{}})\n")
        check(f"machine service {service}", code == 1 and "is withheld from the fuzz target" in report, report)

    text = ('integer f\nf = open("../outside.txt", "w")\n? f\n'
            'f = open("inside.txt", "w")\n? f\nputs(f, "x")\nclose(f)\n')
    code, out, _, outside = run(target, text)
    check("writing outside the scratch folder", out == "-1\n3\n" and not outside, f"output {out!r}, made {outside}")
    code, _, _, outside = run(target, 'machine_proc(57, "../elsewhere.err")\n? 1 / 0\n')
    check("an error file outside the scratch folder", not outside, f"made {outside}")

    code, out, _, _ = run(target, '? open("left.txt", "r")\n', scratch_files=["left.txt"])
    check("files of an earlier run", out == "-1\n", f"output {out!r}")

    for f in failures:
        print("FAIL:", f)
    print(f"fuzz target: {'ok' if not failures else str(len(failures)) + ' failed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
