#!/usr/bin/env python3
"""Runs one program case and compares what it did with the expectations beside it.

Usage: run_program.py OVW CASE.ovw [STEM]. The expectations are STEM.out, STEM.in and so on;
STEM defaults to the case path without .ovw, so that they lie beside the case.

Beside CASE.ovw (or at STEM):
  CASE.out     exact standard output (absent: empty)
  CASE.code    exit code (absent: 0)
  CASE.err     exact content of the error file ov.err (absent: not checked)
  CASE.noerr   present: ov.err must not be written
  CASE.stderr  lines that standard error must contain, in order
  CASE.args    extra command-line words after the file name, one per line
  CASE.argv    the whole argument list instead (the file is still copied), one per line
  CASE.in      standard input (absent: /dev/null)
  CASE.env     extra environment variables, NAME=VALUE per line ({work} is the working directory,
               {build} the folder of the ovw executable)
  CASE.files/  folder copied into the case's working directory
The case runs in a fresh temporary directory.
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 60


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def show_diff(what, expected, actual):
    exp = expected.decode("latin-1").splitlines(keepends=True)
    act = actual.decode("latin-1").splitlines(keepends=True)
    sys.stdout.write(f"--- {what} differs (expected / actual):\n")
    sys.stdout.writelines(difflib.unified_diff(exp, act, "expected", "actual"))
    sys.stdout.write("\n")


def main():
    ovw, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    stem = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else case[: -len(".ovw")]
    argv = [os.path.basename(case)] + read(stem + ".args", b"").decode().splitlines()
    if os.path.exists(stem + ".argv"):
        argv = read(stem + ".argv").decode().splitlines()
    stdin = read(stem + ".in")
    failed = False
    with tempfile.TemporaryDirectory(prefix="ovw-case-") as work:
        env = dict(os.environ)
        for line in read(stem + ".env", b"").decode().splitlines():
            if "=" in line:
                name, value = line.split("=", 1)
                env[name] = value.replace("{work}", work).replace("{build}", os.path.dirname(ovw))
        if os.path.isdir(stem + ".files"):
            shutil.copytree(stem + ".files", work, dirs_exist_ok=True)
        shutil.copy(case, os.path.join(work, os.path.basename(case)))
        try:
            proc = subprocess.run([ovw] + argv, cwd=work, env=env,
                                  input=stdin if stdin is not None else None,
                                  stdin=subprocess.DEVNULL if stdin is None else None,
                                  capture_output=True, timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            print(f"FAIL: no exit within {TIMEOUT_SECONDS} s")
            return 1
        if proc.returncode < 0:
            print(f"FAIL: killed by signal {-proc.returncode}")
            failed = True
        expected_code = int(read(stem + ".code", b"0").decode().strip() or "0")
        if proc.returncode != expected_code:
            print(f"FAIL: exit code {proc.returncode}, expected {expected_code}")
            failed = True
        expected_out = read(stem + ".out", b"")
        if proc.stdout != expected_out:
            show_diff("standard output", expected_out, proc.stdout)
            failed = True
        expected_err = read(stem + ".err")
        err_path = os.path.join(work, "ov.err")
        actual_err = read(err_path)
        if os.path.exists(stem + ".noerr") and actual_err is not None:
            print("FAIL: ov.err was written:\n" + actual_err.decode("latin-1"))
            failed = True
        if expected_err is not None and actual_err is None:
            print("FAIL: ov.err was not written")
            failed = True
        elif expected_err is not None and actual_err != expected_err:
            show_diff("ov.err", expected_err, actual_err)
            failed = True
        wanted = read(stem + ".stderr")
        if wanted is not None:
            text = proc.stderr.decode("latin-1")
            pos = 0
            for line in wanted.decode("latin-1").splitlines():
                found = text.find(line, pos)
                if found < 0:
                    print(f"FAIL: standard error lacks the line {line!r}")
                    failed = True
                    break
                pos = found + len(line)
        if failed:
            sys.stdout.write("--- standard error was:\n" + proc.stderr.decode("latin-1") + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
