#!/usr/bin/env python3
"""The console include library on a real terminal: colours, writing at a place, the screen
size, and keys read by name.

Usage: library_pty_test.py OVW

Uses the pseudo-terminal harness of pty_test.py.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_test import expect, modes_restored, run, run_cases_with_arguments  # noqa: E402

PROGRAM = """include ov_console.e
sequence size
clear_screen()
size = screen_size()
write_at(2, 3, sprintf("%d by %d", size))
set_text_colour(COLOUR_YELLOW)
set_background_colour(COLOUR_BLUE)
write_at(3, 1, "Y")
set_text_colour(COLOUR_LIGHT_GREY)
set_background_colour(COLOUR_BLACK)
write_at(4, 1, "press:")
puts(1, key_name(wait_for_key()) & ",")
puts(1, key_name(wait_for_key()) & ",")
puts(1, key_name(wait_for_key()))
-- the cursor after the keys, asked before the line feed is written
printf(1, "\\n%d,%d", cursor_at())
"""


def case_the_console_library_draws_and_names_keys():
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "console_library.ovw"), "w") as f:
            f.write(PROGRAM)
        o = run([OVW, "console_library.ovw"], rows=8, cols=40, cwd=work,
                when_shown=("press:", b"\x1b[Aq\x1b[15~"))
    expect(o.returncode, 0, "exit code")
    expect(o.screen.lines(), ["", "  8 by 40", "Y", "press:Up,q,F5", "4,14"], "screen")
    expect(o.screen.colours(2, 0), (93, 44), "yellow on blue")
    modes_restored(o)


if __name__ == "__main__":
    sys.exit(run_cases_with_arguments(globals(), "OVW"))
