#!/usr/bin/env python3
"""Runs one program case and compares what it did with its expectations.

    run_program.py OVW CASE.ovw [STEM]

The expectations are annotations inside CASE.ovw, comments of the form `-- KEY: VALUE`
(or `-- FLAG` alone on its line). Each annotation starts at a `--` that begins the line or
follows a blank, so it may stand after the code it describes; keep annotation text out of
string literals. VALUE is the rest of the line after one optional blank, trailing blanks
included.
  -- out: TEXT      one line of standard output, in order (no `out`: no output at all)
  -- exit: N        exit code (absent: 0)
  -- stderr: LINE   a line standard error must hold, in order with the other such lines;
                    other lines may stand between them. LINE matches a whole line, trailing
                    blanks aside; ~TEXT matches TEXT anywhere, even later in the line of
                    the one before.
  -- nostderr       standard error must be empty
  -- err: LINE      one line of the error file ov.err, which must hold exactly these lines
  -- noerr          ov.err must not be written
  -- prof: LINE     one line of the profile ov.prof, which must hold exactly these lines
  -- session        the case is an interactive session: ovw -i reads the file itself as
                    its standard input
  -- args: WORD     one more command-line word after the file name
  -- argv: WORD     one word of the whole argument list, instead (the file is still copied)
  -- in: LINE       one line of standard input (absent: /dev/null)
  -- env: NAME=VALUE  an extra environment variable ({work} is the working directory,
                    {build} the folder of the ovw executable)
A source line may be at most 197 characters, annotations included; cases whose messages
name lines of their own file keep their annotations below those lines.

Where files are the point (exact bytes, no final newline, fixtures), the same expectations
stand beside CASE.ovw, or beside STEM when a third argument names one (for programs kept
elsewhere); a kind of expectation comes from one of the two places only:
  CASE.out     exact standard output        CASE.code    exit code
  CASE.stderr  the stderr lines, as above   CASE.nostderr  present: standard error empty
  CASE.err     exact content of ov.err      CASE.noerr   present: ov.err not written
  CASE.prof    exact content of ov.prof
  CASE.args    extra words, one per line    CASE.argv    the whole argument list
  CASE.in      standard input               CASE.env     NAME=VALUE per line
  CASE.files/  folder copied into the case's working directory
An expectation that is a broken link is an error. The case runs in a fresh temporary
directory; output beyond a cap or a run beyond a time limit fails it, and so does a
sanitizer report on standard error.
"""
import difflib
import os
import re
import selectors
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT_SECONDS = 60
OUTPUT_CAP = 4 << 20  # bytes per stream
# The exit code of a sanitizer report: one that no case expects.
SANITIZER_EXIT_CODE = 86
SANITIZER_REPORT = re.compile(rb"^==\d+==ERROR: |^SUMMARY: \w+Sanitizer|: runtime error: ", re.M)

ANNOTATION = re.compile(r"(?:^|\s)-- (out|exit|stderr|err|prof|args|argv|in|env): ?(.*)$")
FLAG = re.compile(r"^\s*-- (nostderr|noerr|session)\s*$")
BESIDE = {"out": ".out", "exit": ".code", "stderr": ".stderr", "nostderr": ".nostderr",
          "err": ".err", "noerr": ".noerr", "prof": ".prof", "args": ".args", "argv": ".argv",
          "in": ".in", "env": ".env"}


class CaseError(Exception):
    pass


def read(path):
    if os.path.islink(path) and not os.path.exists(path):
        raise CaseError(f"{path} is a broken link")
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def annotations(source):
    found = {}
    for line in lines(source):
        line = line[:-1] if line.endswith("\r") else line
        flag = FLAG.match(line)
        if flag:
            found[flag.group(1)] = b""
            continue
        m = ANNOTATION.search(line)
        if m:
            found[m.group(1)] = found.get(m.group(1), b"") + m.group(2).encode("latin-1") + b"\n"
    return found


def expectations(case, stem):
    """Each kind of expectation as the bytes of its beside-file, from either place."""
    found = annotations(read(case))
    for kind, suffix in BESIDE.items():
        content = read(stem + suffix)
        if content is None:
            continue
        if kind in found:
            raise CaseError(f"{kind} is given both by an annotation and by {stem + suffix}")
        found[kind] = content
    return found


def lines(data):
    """The lines of data split at line feeds only, without the empty one after the last."""
    text = data.decode("latin-1")
    return (text[:-1] if text.endswith("\n") else text).split("\n") if text else []


def stderr_lacks(wanted, actual):
    """The first wanted line that the actual lines do not hold in order, or None. A
    whole line is looked for after the last match; a fragment also later in its line."""
    line, column = 0, 0
    for want in wanted:
        if want.startswith("~"):
            while line < len(actual) and actual[line].find(want[1:], column) < 0:
                line, column = line + 1, 0
            if line == len(actual):
                return want
            column = actual[line].find(want[1:], column) + len(want) - 1
        else:
            line += column > 0
            while line < len(actual) and actual[line].rstrip(" \t") != want.rstrip(" \t"):
                line += 1
            if line == len(actual):
                return want
            line, column = line + 1, 0
    return None


def sanitizer_env(env):
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        options = env.get(name, "")
        if "exitcode=" not in options:
            env[name] = (options + ":" if options else "") + f"exitcode={SANITIZER_EXIT_CODE}"


def run_capped(command, cwd, env, stdin):
    """(exit code, stdout, stderr, failure); the process is killed at the cap or the limit."""
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = {proc.stdout: bytearray(), proc.stderr: bytearray()}
    failure = None
    deadline = time.monotonic() + TIMEOUT_SECONDS
    with selectors.DefaultSelector() as sel:
        for stream in out:
            sel.register(stream, selectors.EVENT_READ)
        while sel.get_map() and failure is None:
            left = deadline - time.monotonic()
            if left <= 0:
                failure = f"no exit within {TIMEOUT_SECONDS} s"
                break
            for key, _ in sel.select(left):
                chunk = os.read(key.fd, 65536)
                if not chunk:
                    sel.unregister(key.fileobj)
                    continue
                out[key.fileobj] += chunk
                if len(out[key.fileobj]) > OUTPUT_CAP:
                    failure = f"more than {OUTPUT_CAP} bytes of output"
    if failure:
        proc.kill()
    try:
        code = proc.wait(timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = proc.wait()
        failure = failure or f"no exit within {TIMEOUT_SECONDS} s"
    proc.stdout.close()
    proc.stderr.close()
    return code, bytes(out[proc.stdout]), bytes(out[proc.stderr]), failure


def diff(what, expected, actual):
    exp = expected.decode("latin-1").splitlines(keepends=True)
    act = actual.decode("latin-1").splitlines(keepends=True)
    return f"{what} differs (expected / actual):\n" + "".join(
        difflib.unified_diff(exp, act, "expected", "actual"))


class Run:
    """What a case's program did."""
    def __init__(self, code, stdout, stderr, err_file, prof_file, failure):
        self.code, self.stdout, self.stderr = code, stdout, stderr
        self.err_file, self.prof_file, self.failure = err_file, prof_file, failure


def execute(ovw, case, stem, want):
    argv = [os.path.basename(case)] + lines(want.get("args", b""))
    if "argv" in want:
        argv = lines(want["argv"])
    if "session" in want:
        argv, want = ["-i"], dict(want, **{"in": read(case)})
    with tempfile.TemporaryDirectory(prefix="ovw-case-") as work:
        env = dict(os.environ)
        sanitizer_env(env)
        for line in lines(want.get("env", b"")):
            if "=" in line:
                name, value = line.split("=", 1)
                env[name] = value.replace("{work}", work).replace("{build}", os.path.dirname(ovw))
        read(stem + ".files")  # only to refuse a broken link
        if os.path.isdir(stem + ".files"):
            shutil.copytree(stem + ".files", work, dirs_exist_ok=True)
        shutil.copy(case, os.path.join(work, os.path.basename(case)))
        with tempfile.TemporaryFile() as stdin:
            if "in" in want:
                stdin.write(want["in"])
                stdin.seek(0)
            code, stdout, stderr, failure = run_capped(
                [ovw] + argv, work, env, stdin if "in" in want else subprocess.DEVNULL)
        return Run(code, stdout, stderr, read(os.path.join(work, "ov.err")),
                   read(os.path.join(work, "ov.prof")), failure)


def failures(want, run):
    """The ways the run differs from the expectations, as printable texts."""
    found = []
    if run.failure:
        found.append(run.failure)
    if run.code < 0:
        found.append(f"killed by signal {-run.code}")
    if SANITIZER_REPORT.search(run.stderr):
        found.append("a sanitizer report on standard error")
    expected_code = int(want.get("exit", b"0").decode().strip() or "0")
    if run.code != expected_code and not run.failure:
        found.append(f"exit code {run.code}, expected {expected_code}")
    expected_out = want.get("out", b"")
    if run.stdout != expected_out:
        found.append(diff("standard output", expected_out, run.stdout))
    expected_err = want.get("err")
    if "noerr" in want and run.err_file is not None:
        found.append("ov.err was written:\n" + run.err_file.decode("latin-1"))
    if expected_err is not None and run.err_file is None:
        found.append("ov.err was not written")
    elif expected_err is not None and run.err_file != expected_err:
        found.append(diff("ov.err", expected_err, run.err_file))
    expected_prof = want.get("prof")
    if expected_prof is not None and run.prof_file is None:
        found.append("ov.prof was not written")
    elif expected_prof is not None and run.prof_file != expected_prof:
        found.append(diff("ov.prof", expected_prof, run.prof_file))
    if "nostderr" in want and run.stderr:
        found.append("standard error is not empty")
    missing = stderr_lacks(lines(want.get("stderr", b"")), lines(run.stderr))
    if missing is not None:
        found.append(f"standard error lacks the line {missing!r}")
    return found


def main():
    ovw, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    stem = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else case[: -len(".ovw")]
    try:
        want = expectations(case, stem)
        run = execute(ovw, case, stem, want)
    except CaseError as e:
        print(f"FAIL: {e}")
        return 1
    found = failures(want, run)
    for failure in found:
        print(f"FAIL: {failure}")
    if found:
        print("--- standard error was:\n" + run.stderr.decode("latin-1"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
