#!/usr/bin/env python3
"""Traced programs on a real terminal: trace() draws nothing, and its error reaches the screen.

Usage: trace_pty_test.py OVW

Uses the pseudo-terminal harness of pty_test.py.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_test import expect, modes_restored, run, run_cases_with_arguments  # noqa: E402

# Takes the keyboard first, so nothing typed ahead is echoed; releases the console
# so that trace() has to open it again.
BODY = ('object k\nk = get_key()\nputs(1, "before")\nmachine_proc(54, 0)\ntrace(1)\n'
        'position(3, 5)\ntrace(3)\nputs(1, "after\\n")\n')


def run_program(text, **options):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "traced.ovw"), "w") as f:
            f.write(text)
        return run([OVW, "traced.ovw"], rows=12, cols=60, cwd=work, **options)


def case_trace_draws_nothing():
    traced = run_program("with trace\n" + BODY)
    plain = run_program("-- the same lines, untraced\n" + BODY)
    expect(traced.returncode, 0, "exit code")
    expect(traced.screen.lines(), ["before", "", "    after"], "screen")
    expect(traced.raw, plain.raw, "bytes sent to the terminal, traced and untraced")
    modes_restored(traced)


def case_trace_of_a_sequence_is_reported_on_the_screen():
    o = run_program("with trace\n" + BODY + "trace({})\n", when_shown=("Press Enter", b"\r"))
    expect(o.returncode, 1, "exit code")
    lines = o.screen.lines()
    report = ["traced.ovw:10", "argument to trace() must be an atom", "--> see ov.err"]
    at = lines.index(report[0]) if report[0] in lines else 0
    expect(lines[:3], ["before", "", "    after"], "screen before the report")
    expect(lines[at:at + 3], report, "report")
    modes_restored(o)


if __name__ == "__main__":
    sys.exit(run_cases_with_arguments(globals(), "OVW"))
