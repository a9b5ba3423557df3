#!/usr/bin/env python3
"""The console example on a real terminal: its menu, colours, arrow keys and Enter.

Usage: examples_pty_test.py OVW EXAMPLES_FOLDER

Uses the pseudo-terminal harness of pty_test.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_test import expect, modes_restored, run, run_cases_with_arguments  # noqa: E402

UP, DOWN = b"\x1b[A", b"\x1b[B"


def console_colours(keys):
    return run([OVW, os.path.join(EXAMPLES, "console_colours.ovw")], rows=12, cols=60,
               when_shown=("Pick one", keys))


def case_arrows_move_the_highlight_and_enter_chooses():
    o = console_colours(DOWN + DOWN + UP + DOWN + b"\r")
    expect(o.returncode, 0, "exit code")
    lines = o.screen.lines()
    expect(lines[0], " Pick one: arrows move, Enter chooses, q leaves", "title")
    expect(lines[3:7], ["       Apples", "       Bread", "     > Cheese", "       Dates"], "menu")
    expect(lines[8], "You chose Cheese.", "choice")
    expect(o.screen.colours(0, 1), (93, 44), "title in bright yellow on blue")
    expect(o.screen.colours(5, 6), (30, 42), "highlight in black on green")
    expect(o.screen.colours(3, 7), (37, 40), "other entries in white on black")
    modes_restored(o)


def case_the_highlight_stops_at_the_ends_and_q_leaves():
    o = console_colours(UP + DOWN * 6 + b"q")
    expect(o.returncode, 0, "exit code")
    lines = o.screen.lines()
    expect(lines[6], "     > Dates", "last entry highlighted")
    expect(lines[8], "Nothing chosen.", "left without a choice")
    modes_restored(o)


if __name__ == "__main__":
    sys.exit(run_cases_with_arguments(globals(), "OVW", "EXAMPLES"))
