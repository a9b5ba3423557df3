#!/usr/bin/env python3
"""ovw -i on a real terminal: prompts, routines typed over several lines, recovery from
errors, history recall and control-C.

Usage: interactive_pty_test.py OVW

Uses the pseudo-terminal harness of pty_test.py.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_test import expect, modes_restored, run, run_cases_with_arguments  # noqa: E402


def prompt(n, text="ovw>"):
    """The n-th prompt of the session is showing, waiting for its line."""
    return lambda lines: lines[-1] == text and sum(line.startswith(("ovw>", "...>")) for line in lines) == n


def session(steps, rows=24):
    with tempfile.TemporaryDirectory() as work:
        return run([OVW, "-i"], rows=rows, cols=70, cwd=work, when_shown=steps)


def case_a_routine_typed_over_several_lines_then_called():
    o = session([(prompt(1), b"procedure greet(sequence who)\r"),
                 (prompt(2, "...>"), b'  printf(1, "hello %s\\n", {who})\r'),
                 (prompt(3, "...>"), b"end procedure\r"),
                 (prompt(4), b'greet("you")\r'),
                 (prompt(5), b"\x04")])
    expect(o.returncode, 0, "exit code")
    lines = o.screen.lines()
    expect(lines[1:6], ["ovw> procedure greet(sequence who)",
                        '...>   printf(1, "hello %s\\n", {who})',
                        "...> end procedure",
                        'ovw> greet("you")',
                        "hello you"], "screen")
    expect(lines[6].startswith("ovw>"), True, "a new prompt after the call")
    modes_restored(o)


def case_errors_return_to_the_prompt_with_the_variables_kept():
    o = session([(prompt(1), b"integer n n = 6\r"),
                 (prompt(2), b"? n / 0\r"),
                 (prompt(3), b"for i = 1 to 2 do\r"),
                 (prompt(4, "...>"), b"  ? undefined_name\r"),
                 (prompt(5), b"? n * 7\r"),
                 (prompt(6), b"\x04")])
    lines = o.screen.lines()
    expect(o.returncode, 0, "exit code")
    for shown in ["attempt to divide by 0", "--> see ov.err", "undefined_name has not been declared", "42"]:
        expect(any(shown in line for line in lines), True, f"{shown!r} on the screen")
    modes_restored(o)


def case_history_recalls_an_earlier_line():
    # Two lines back, then edited: "? 40 + 2" becomes "? 40 + 20".
    o = session([(prompt(1), b"? 40 + 2\r"),
                 (prompt(2), b"? 1\r"),
                 (prompt(3), b"\x1b[A\x1b[A0\r"),
                 (prompt(4), b"\x04")])
    lines = o.screen.lines()
    expect(lines[-3:-1], ["ovw> ? 40 + 20", "60"], "the recalled and edited line ran")


def case_control_c_interrupts_a_long_loop():
    o = session([(prompt(1), b"integer k k = 0 while 1 do k += 1 end while\r"),
                 ("end while", b"\x03"),
                 (prompt(2), b"? k > 0\r"),
                 (prompt(3), b"\x04")])
    expect(o.returncode, 0, "exit code")
    expect("1" in o.screen.lines(), True, "the loop ran and the session went on")
    modes_restored(o)


def case_control_c_interrupts_a_loop_that_tests_at_its_end():
    # An empty body: the end's test jumps back to itself.
    o = session([(prompt(1), b"integer j j = 0 while j < 1 do end while\r"),
                 ("end while", b"\x03"),
                 (prompt(2), b"? j\r"),
                 (prompt(3), b"\x04")])
    expect(o.returncode, 0, "exit code")
    expect("0" in o.screen.lines(), True, "the loop was stopped and the session went on")
    modes_restored(o)


def case_control_c_at_the_prompt_drops_the_line():
    o = session([(prompt(1), b"? 12"),
                 ("ovw> ? 12", b"\x03"),
                 (prompt(2), b"? 3\r"),
                 (prompt(3), b"\x04")])
    lines = o.screen.lines()
    expect(o.returncode, 0, "exit code")
    expect(lines[1:4], ["ovw> ? 12", "ovw> ? 3", "3"], "screen")
    modes_restored(o)


if __name__ == "__main__":
    sys.exit(run_cases_with_arguments(globals(), "OVW"))
