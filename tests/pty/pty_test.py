#!/usr/bin/env python3
"""The console on a real terminal: runs the console driver (and ovw) under a pseudo-terminal.

Usage: pty_test.py CONSOLE_DRIVER OVW

Each case starts the program on a fresh pseudo-terminal of a chosen size, feeds
what it draws to a small VT screen (which also answers cursor position reports),
types keys when the driver reports "ready", and checks the screen, the driver's
reports and the terminal modes left behind.
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vt_screen import Screen  # noqa: E402

TIMEOUT_SECONDS = 20


class Outcome:
    def __init__(self, screen, raw, reports, returncode, modes):
        self.screen, self.raw, self.reports = screen, raw, reports
        self.returncode, self.modes = returncode, modes


def run(argv, keys=(), rows=25, cols=80, on_ready=None, cwd=None, when_shown=None):
    """Runs argv on a new terminal; each "ready" report sends the next entry of keys.

    when_shown (text, keys) types keys once the screen shows text (or once text, a
    function of the screen's lines, is true); a list of such pairs is worked through
    in order, each typed once.
    """
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    report_read, report_write = os.pipe()
    env = dict(os.environ, REPORT_FD=str(report_write))
    proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, pass_fds=(report_write,),
                            env=env, cwd=cwd, start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(report_write)
    screen, raw, reports, partial = Screen(rows, cols), bytearray(), [], b""
    keys = list(keys)
    steps = list(when_shown) if isinstance(when_shown, list) else [when_shown] if when_shown else []
    report_open = True
    deadline = time.time() + TIMEOUT_SECONDS
    try:
        while True:
            if time.time() > deadline:
                proc.kill()
                raise AssertionError(f"no exit within {TIMEOUT_SECONDS} s; reports {reports}")
            watched = [master] + ([report_read] if report_open else [])
            ready, _, _ = select.select(watched, [], [], 0.05)
            if master in ready:
                data = os.read(master, 65536)
                raw += data
                screen.feed(data)
                for answer in screen.answers:
                    os.write(master, answer)
                screen.answers.clear()
                if steps and shows(screen.lines(), steps[0][0]):
                    # What shows may come just before the program reads the keys in
                    # its own terminal mode; typed at once they would be echoed.
                    time.sleep(0.05)
                    os.write(master, steps.pop(0)[1])
            if report_read in ready:
                data = os.read(report_read, 65536)
                if not data:
                    report_open = False
                partial += data
                while b"\n" in partial:
                    line, partial = partial.split(b"\n", 1)
                    reports.append(line.decode())
                    if line == b"ready":
                        if keys:
                            os.write(master, keys.pop(0))
                        elif on_ready:
                            on_ready(proc)
            if not ready and not report_open and proc.poll() is not None:
                break
        modes = termios.tcgetattr(slave)
    finally:
        for fd in (master, slave, report_read):
            os.close(fd)
    return Outcome(screen, bytes(raw), reports, proc.wait(), modes)


def shows(lines, wanted):
    return wanted(lines) if callable(wanted) else any(wanted in line for line in lines)


def driver(*commands, **options):
    return run([DRIVER, *commands], **options)


def expect(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def modes_restored(outcome):
    lflag = outcome.modes[3]
    expect(bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO), True, "line mode and echo restored")


# ---- cases ------------------------------------------------------------------------------

def case_text_goes_where_position_puts_the_cursor():
    o = driver("out:hello", "pos:3,5", "out:there", "where")
    expect(o.screen.lines(), ["hello", "", "    there"], "screen")
    expect(o.reports, ["{3,10}"], "cursor position")


def case_wrap_on_continues_on_the_next_line_and_wrap_off_drops():
    o = driver("out:" + "x" * 25 + "|", rows=5, cols=20)
    expect(o.screen.lines(), ["x" * 20, "x" * 5 + "|"], "wrap on")
    o = driver("wrap:0", "out:" + "x" * 25 + "\nab", rows=5, cols=20)
    expect(o.screen.lines(), ["x" * 20, "ab"], "wrap off")


def case_a_full_line_and_a_line_feed_leave_a_blank_line():
    o = driver("out:" + "x" * 20 + "\nz", rows=5, cols=20)
    expect(o.screen.lines(), ["x" * 20, "", "z"], "screen")


def case_tabs_and_returns():
    o = driver("out:a\tb\tc\rZ\n" + "y" * 17 + "\tw", rows=5, cols=20)
    expect(o.screen.lines(), ["Z       b       c", "y" * 17, "w"], "screen")


def case_printing_past_the_last_line_scrolls():
    o = driver("clear", "out:1\n2\n3\n4\n5\n6", "where", rows=5, cols=20)
    expect(o.screen.lines(), ["2", "3", "4", "5", "6"], "screen")
    expect(o.reports, ["{5,2}"], "cursor stays on the last line")


def case_colours_and_their_reset_at_exit():
    o = driver("fg:4", "bg:1", "out:R", "fg:14", "out:Y", rows=5, cols=20)
    expect(o.screen.colours(0, 0), (31, 44), "red on blue")
    expect(o.screen.colours(0, 1), (93, 44), "yellow on blue")
    expect(o.raw.endswith(b"\x1b[0m"), True, "attributes reset at exit")
    o = driver("out:plain", rows=5, cols=20)
    expect(b"\x1b[" in o.raw, False, "no escape sequence before colours are chosen")


def case_clear_screen_fills_with_the_background():
    o = driver("out:junk\nmore", "bg:2", "clear", "out:top", "where", rows=5, cols=20)
    expect(o.screen.lines(), ["top"], "screen")
    expect(o.screen.colours(3, 10), (37, 42), "cleared cell has the background")
    expect(o.reports, ["{1,4}"], "cursor")


def case_scroll_lines_moves_a_band_and_keeps_the_cursor():
    o = driver("clear", "out:a\nb\nc\nd\ne", "scroll:1,2,4", "where", "out:!", rows=6, cols=20)
    expect(o.screen.lines(), ["a", "c", "d", "", "e!"], "scrolled up")
    expect(o.reports, ["{5,2}"], "cursor")
    o = driver("clear", "out:a\nb\nc\nd\ne", "scroll:-2,1,4", rows=6, cols=20)
    expect(o.screen.lines(), ["", "", "a", "b", "e"], "scrolled down")
    o = driver("clear", "out:a\nb\nc\nd\ne", "scroll:9,2,3", rows=6, cols=20)
    expect(o.screen.lines(), ["a", "", "", "d", "e"], "cleared band")


def case_standard_error_and_the_console_device_reach_the_terminal():
    o = driver("err:abc\tz\n", "con:dev", rows=5, cols=20)
    expect(o.screen.lines(), ["abc     z", "dev"], "screen")
    expect(o.reports, ["3"], "con opens as file 3")


def case_cursor_hides_and_shows_again_at_exit():
    o = driver("shape:0x2000", rows=5, cols=20)
    expect(b"\x1b[?25l" in o.raw, True, "hidden")
    expect(o.screen.cursor_visible, True, "visible after exit")


def case_the_line_editor():
    # "key" takes the keyboard first, so that keys typed ahead are not echoed by the
    # terminal's own line mode.
    o = driver("key", "ready", "gets", "out:|", keys=[b"ab\x7fc\r"], rows=5, cols=20)
    expect(o.reports, ["-1", "ready", "{97,99,10}"], "line")
    # Enter is not echoed: the next output follows the typed text.
    expect(o.screen.lines(), ["ac|"], "echo")
    o = driver("key", "ready", "getc", "getc", "ready", "getc", keys=[b"\x1a\r", b"\x1b[Dq\r"])
    expect(o.reports, ["-1", "ready", "-1", "10", "ready", "113"], "control-Z ends input; left arrow erases")
    o = driver("key", "ready", "getc", "ready", "gets", "ready", "gets", keys=[b"\x04", b"\x04", b"a\x04b\r"])
    expect(o.reports, ["-1", "ready", "-1", "ready", "-1", "ready", "{97,98,10}"],
           "control-D ends input on an empty line at once, and is ignored within a line")
    expect(o.screen.lines(), ["ab"], "control-D is not echoed")
    o = driver("key", "ready", "gets", keys=[b"a" * 100 + b"\r"])
    expect(o.reports[2], "{" + ",".join(["97"] * 78) + ",10}", "78 columns at most")
    expect(o.screen.lines(), ["a" * 78], "echo stops at column 78")
    modes_restored(o)


def case_keys_become_console_codes():
    o = driver("key", "ready", "wait", "ready", "wait", "ready", "wait", "ready", "wait", "ready", "poll",
               keys=[b"\x1b[A", b"\x1b[D", b"\x1bOP", b"\x1b", b"q"])
    expect([r for r in o.reports if r != "ready"], ["-1", "328", "331", "315", "27", "113"], "key codes")
    modes_restored(o)


def case_the_cursor_line_is_asked_of_the_terminal():
    o = driver("out:\n\n\nabc", "where", rows=10, cols=20)
    expect(o.screen.position_requests, 1, "one cursor report asked for")
    expect(o.reports, ["{4,4}"], "cursor")


def case_a_terminating_signal_restores_the_terminal():
    o = driver("shape:0x2000", "key", "ready", "wait", on_ready=lambda p: p.send_signal(signal.SIGTERM))
    expect(o.returncode, -signal.SIGTERM, "ended by the signal")
    expect(o.screen.cursor_visible, True, "cursor visible again")
    modes_restored(o)


def case_geometry_comes_from_the_terminal():
    o = driver("lines", rows=30, cols=100)
    expect(o.reports, ["{1,3,30,100,0,0,32,1}"], "display description")


def case_ovw_writes_through_the_console():
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "wide.ovw"), "w") as f:
            f.write("? repeat(1000, 10)\nputs(1, \"ab\\tc\\n\")\nputs(1, {72, 105, 0, 33})\n")
        o = run([OVW, "wide.ovw"], rows=10, cols=40, cwd=work)
    expect(o.returncode, 0, "exit code")
    expect(o.screen.lines(), ["{1000,1000,1000,1000,1000,1000,", "1000,1000,1000,1000}", "ab      c", "Hi"],
           "screen: ? wraps at 32, a tab, puts up to a 0 byte")


def case_ovw_reads_console_lines():
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "ask.ovw"), "w") as f:
            # get_key takes the keyboard before the prompt shows, so no key is typed ahead.
            f.write('object k\nk = get_key()\nputs(1, "name? ")\nk = gets(0)\nputs(1, "\\n")\n? k\n')
        o = run([OVW, "ask.ovw"], rows=10, cols=40, cwd=work, when_shown=("name?", b"jo\x7fx\r"))
    expect(o.returncode, 0, "exit code")
    expect(o.screen.lines(), ["name? jx", "{106,120,10}"], "screen")
    modes_restored(o)


def case_ovw_crash_routine_reads_a_line_after_an_error_inside_printf():
    # The error cuts printf short while it holds the console line; the crash routine's
    # prompt and echo must still reach the screen as typed.
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "ask.ovw"), "w") as f:
            f.write('procedure crash()\n  object k\n  puts(1, "name? ")\n  k = gets(0)\n  puts(1, "\\n")\n'
                    '  print(1, k)\n  puts(1, "\\n")\nend procedure\nmachine_proc(65, routine_id("crash"))\n'
                    'object k\nk = get_key()\nprintf(1, "%q", 1)\n')
        # The second Enter answers "Press Enter...".
        o = run([OVW, "ask.ovw"], rows=10, cols=40, cwd=work, when_shown=("name?", b"jo\x7fx\r\r"))
    expect(o.returncode, 1, "exit code")
    expect(o.screen.lines()[:2], ["name? jx", "{106,120,10}"], "screen")
    modes_restored(o)


def case_ovw_waits_for_enter_after_an_error():
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "fail.ovw"), "w") as f:
            f.write("object k\nk = get_key()\nposition(0, 1)\n")
        o = run([OVW, "fail.ovw"], rows=10, cols=70, cwd=work, when_shown=("Press Enter", b"\r"))
    expect(o.returncode, 1, "exit code")
    expect("attempt to move cursor off the screen to line 0, column 1" in o.screen.lines(), True, "message")
    modes_restored(o)


def case_control_c_at_the_keyboard_ends_a_wait_for_a_key():
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "key.ovw"), "w") as f:
            f.write('object k\nputs(1, "ready")\nk = machine_func(26, 0)\nputs(1, "after")\n')
        o = run([OVW, "key.ovw"], rows=10, cols=40, cwd=work,
                when_shown=[("ready", b"\x03"), ("Press Enter", b"\r")])
    expect(o.returncode, 1, "exit code")
    # The terminal echoes "^C" when the key comes before the keyboard mode is on.
    expect([line.replace("^C", "") for line in o.screen.lines()], ["ready", "", "Press Enter..."], "screen")
    modes_restored(o)


def run_cases_with_arguments(namespace, *names):
    """Binds the command-line arguments to the module's globals `names`, in order, then runs its cases."""
    namespace.update(zip(names, sys.argv[1:]))
    return run_cases(namespace)


def run_cases(namespace):
    """Runs every case_ function of a module's namespace; the exit status."""
    cases = [(name, f) for name, f in namespace.items() if name.startswith("case_")]
    failed = 0
    for name, case in cases:
        try:
            case()
            print(f"ok   {name}")
        except AssertionError as e:
            failed += 1
            print(f"FAIL {name}: {e}")
        except Exception:
            failed += 1
            print(f"FAIL {name}")
            traceback.print_exc(file=sys.stdout)
    print(f"{len(cases) - failed} of {len(cases)} cases passed")
    return 1 if failed else 0


def main():
    global DRIVER, OVW
    DRIVER, OVW = sys.argv[1], sys.argv[2]
    return run_cases(globals())


if __name__ == "__main__":
    sys.exit(main())
