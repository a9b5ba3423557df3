#!/usr/bin/env python3
"""What the host does to a run: control-C, failed writes, exit codes, an error file it refuses.

Usage: host_test.py OVW GROUP    (GROUP: breaks, writes, exit_codes, error_file)

Each case writes its program into a fresh directory and runs ovw there, with the
signals, descriptors, limits or file systems that the case is about.
"""
import os
import random
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

TIMEOUT_SECONDS = 20


def program(work, text, name="prog.ovw"):
    with open(os.path.join(work, name), "w") as f:
        f.write(text)
    return name


def expect(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def finish(proc, what):
    try:
        return proc.wait(timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise AssertionError(f"{what}: no exit within {TIMEOUT_SECONDS} s")


def communicate(proc, what):
    try:
        return proc.communicate(timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise AssertionError(f"{what}: no exit within {TIMEOUT_SECONDS} s")


def wait_for(condition, what):
    deadline = time.time() + TIMEOUT_SECONDS
    while not condition():
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.002)


class Reader(threading.Thread):
    """Gathers all a pipe carries, so that the writer never blocks on it."""

    def __init__(self, pipe):
        super().__init__(daemon=True)
        self.pipe, self.data = pipe, bytearray()
        self.start()

    def run(self):
        while chunk := self.pipe.read1(65536):
            self.data += chunk

    def text(self):
        return bytes(self.data).decode("latin-1")


# ---- control-C --------------------------------------------------------------------------

COUNTING = """\
procedure show(integer i)
    printf(1, "line %d\\n", i)
end procedure
integer i
i = 0
while 1 do
    for j = 1 to 100 do
        i += 1
        show(i)
    end for
end while
"""


def check_whole_lines(data, what):
    expect(data.endswith(b"\n"), True, f"{what}: output ends with a whole line")
    lines = data.split(b"\n")[:-1]
    expected = b"".join(b"line %d\n" % k for k in range(1, len(lines) + 1))
    if data != expected:
        first = next(k for k, (a, b) in enumerate(zip(data, expected)) if a != b)
        raise AssertionError(f"{what}: output broken near byte {first}: {data[first - 40:first + 40]!r}")


def case_control_c_ends_a_writing_run_with_its_lines_whole():
    # Many times, at varying moments, into a file and into a pipe: never a hang, a
    # torn or repeated line, or another exit code.
    rng = random.Random(13)
    with tempfile.TemporaryDirectory() as work:
        name = program(work, COUNTING)
        for attempt in range(30):
            what = f"attempt {attempt}"
            to_file = attempt % 2 == 0
            out_path = os.path.join(work, "out.txt")
            out = open(out_path, "wb") if to_file else subprocess.PIPE
            proc = subprocess.Popen([OVW, name], cwd=work, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.PIPE)
            reader = None if to_file else Reader(proc.stdout)
            errors = Reader(proc.stderr)
            if to_file:
                wait_for(lambda: os.path.getsize(out_path) > 0, "the first output")
            else:
                wait_for(lambda: len(reader.data) > 0, "the first output")
            time.sleep(rng.uniform(0, 0.03))
            proc.send_signal(signal.SIGINT)
            expect(finish(proc, what), 1, f"{what}: exit code")
            if to_file:
                out.close()
                with open(out_path, "rb") as f:
                    data = f.read()
            else:
                reader.join()
                data = bytes(reader.data)
            check_whole_lines(data, what)
            errors.join()
            expect(errors.text(), "\n\nPress Enter...\n", f"{what}: standard error")


def case_control_c_ends_a_run_that_only_recurses():
    # No loop anywhere: the recursive calls are where the break is noticed.
    with tempfile.TemporaryDirectory() as work:
        name = program(work, """\
function f(integer n)
    if n = 0 then
        return 0
    end if
    return f(n - 1) + f(n - 1)
end function
puts(1, "ready\\n")
machine_proc(60, 1)
? f(60)
""")
        proc = subprocess.Popen([OVW, name], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        expect(proc.stdout.readline(), b"ready\n", "first line")
        time.sleep(0.05)
        proc.send_signal(signal.SIGINT)
        out, err = communicate(proc, "recursion")
        expect((proc.returncode, out, err), (1, b"", b"\n\nPress Enter...\n"), "exit code, output, errors")


def case_control_c_is_counted_while_breaks_are_off():
    with tempfile.TemporaryDirectory() as work:
        name = program(work, """\
integer n
machine_proc(42, 0)
puts(1, "ready\\n")
machine_proc(60, 1)
n = 0
while n = 0 do
    n = machine_func(43, 0)
end while
printf(1, "counted %d\\n", n)
machine_proc(42, 1)
""")
        proc = subprocess.Popen([OVW, name], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        expect(proc.stdout.readline(), b"ready\n", "first line")
        proc.send_signal(signal.SIGINT)
        out, err = communicate(proc, "counted")
        expect((proc.returncode, out, err), (0, b"counted 1\n", b""), "exit code, output, errors")


# Each program blocks where a control-C must still reach it; then the exit waits for
# Enter on the same silent input, and a second control-C ends that wait.
BLOCKING = [
    ("gets", "object x\nx = gets(0)\n"),
    ("getc", "object x\nx = getc(0)\n"),
    ("wait_for_key", "object x\nx = machine_func(26, 0)\n"),
    ("sleep", "machine_proc(64, 1000)\n"),
    ("child", 'object x\nx = system_exec("sleep 1000", 0)\n'),
]


def case_control_c_ends_a_blocking_wait_and_then_the_wait_for_enter():
    with tempfile.TemporaryDirectory() as work:
        for what, body in BLOCKING:
            name = program(work, 'puts(1, "ready\\n")\nmachine_proc(60, 1)\n' + body + 'puts(1, "after\\n")\n')
            # A session of its own, so that a child of the run is not signalled too.
            proc = subprocess.Popen([OVW, name], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, start_new_session=True)
            expect(proc.stdout.readline(), b"ready\n", f"{what}: first line")
            errors = Reader(proc.stderr)
            time.sleep(0.05)
            proc.send_signal(signal.SIGINT)
            wait_for(lambda: "Press Enter..." in errors.text(), f"{what}: the wait for Enter")
            time.sleep(0.05)
            proc.send_signal(signal.SIGINT)
            code = finish(proc, what)
            try:
                os.killpg(proc.pid, signal.SIGKILL)  # a child left running
            except ProcessLookupError:
                pass
            expect(code, 1, f"{what}: exit code")
            expect(proc.stdout.read(), b"", f"{what}: nothing runs after the wait")
            proc.stdin.close()


def case_a_second_control_c_ends_a_run_stuck_in_a_foreign_call():
    # read() of a silent pipe is restarted after the signal, so the run never
    # reaches a safe point; the second control-C ends it there.
    with tempfile.TemporaryDirectory() as work:
        name = program(work, """\
atom libc, buffer
integer read_id
libc = machine_func(50, "libc.so.6")
read_id = machine_func(51, {libc, "read", {#01000004, #02000008, #02000008}, #01000008})
buffer = machine_func(16, 16)
puts(1, "ready\\n")
machine_proc(60, 1)
? c_func(read_id, {0, buffer, 16})
""")
        proc = subprocess.Popen([OVW, name], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        expect(proc.stdout.readline(), b"ready\n", "first line")
        time.sleep(0.05)
        proc.send_signal(signal.SIGINT)
        time.sleep(0.1)
        expect(proc.poll(), None, "still inside the foreign call after one control-C")
        proc.send_signal(signal.SIGINT)
        expect(finish(proc, "stuck"), 1, "exit code")
        proc.stdin.close()


# ---- failed writes ----------------------------------------------------------------------

def run(work, name, **options):
    options.setdefault("stdin", subprocess.DEVNULL)
    options.setdefault("stdout", subprocess.PIPE)
    return subprocess.run([OVW, name], cwd=work, stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS, **options)


def mounted_small_file_system(path):
    """A 64 KiB file system at path, when this host lets one be mounted."""
    if os.geteuid() != 0:
        return False
    return subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", path],
                          stderr=subprocess.DEVNULL).returncode == 0


class FullDisk:
    """A directory on a disk that takes little more: a 64 KiB tmpfs when one can be
    mounted, else a file-size limit of 64 KiB on the run (with SIGXFSZ ignored, a write
    past it fails)."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp()
        self.mounted = mounted_small_file_system(self.dir)
        self.cause = "No space left on device" if self.mounted else "File too large"
        return self

    def preexec(self):
        if not self.mounted:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (65536, 65536))

    def fill(self, name):
        """Makes the file name as large as the disk lets it grow."""
        with open(os.path.join(self.dir, name), "wb", buffering=0) as f:
            if not self.mounted:
                f.write(bytes(65536))
                return
            try:
                while True:
                    f.write(bytes(4096))
            except OSError:
                pass

    def __exit__(self, *exc):
        if self.mounted:
            subprocess.run(["umount", self.dir])
        subprocess.run(["rm", "-rf", self.dir])


WRITE_LINES = """\
for i = 1 to 20000 do
    puts(1, "some text to write\\n")
end for
"""


def case_standard_output_on_a_full_device_fails_the_run():
    with tempfile.TemporaryDirectory() as work:
        # Failing while the program runs: a run-time error naming the file.
        name = program(work, WRITE_LINES)
        with open("/dev/full", "wb") as full:
            p = run(work, name, stdout=full)
        expect(p.returncode, 1, "exit code of a failed write during the run")
        expect("can't write to file number 1 (No space left on device)" in p.stderr.decode(), True,
               f"the error on standard error: {p.stderr!r}")
        with open(os.path.join(work, "ov.err")) as f:
            expect(f.read().startswith("prog.ovw:2\ncan't write to file number 1 (No space left on device) \n"),
                   True, "the error file names the statement")
        # Failing only when the run ends and its last output goes out.
        name = program(work, 'puts(1, "one line\\n")\n', "short.ovw")
        with open("/dev/full", "wb") as full:
            p = run(work, name, stdout=full)
        expect((p.returncode, p.stderr),
               (1, b"can't write to file number 1 (No space left on device)\n\n\nPress Enter...\n"),
               "exit code and message of a failed write at the end")


def case_a_closed_pipe_fails_the_run_unless_the_signal_ends_it_quietly():
    with tempfile.TemporaryDirectory() as work:
        name = program(work, WRITE_LINES)
        for ignored in (True, False):
            reader, writer = os.pipe()
            os.close(reader)
            ignore = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignored else None
            p = run(work, name, stdout=writer, preexec_fn=ignore)
            os.close(writer)
            if ignored:
                expect(p.returncode, 1, "exit code with SIGPIPE ignored")
                expect("can't write to file number 1 (Broken pipe)" in p.stderr.decode(), True,
                       f"the error on standard error: {p.stderr!r}")
            else:
                expect((p.returncode, p.stderr), (-signal.SIGPIPE, b""), "the default: ended by the signal, quietly")


def case_writing_a_file_on_a_full_disk_fails_the_run():
    # Each way of getting data out: a write that fills the buffer, close,
    # flush_file, and the end of the run for a file left open.
    cases = [
        ("write", 'for i = 1 to 20000 do\n    printf(fn, "%d\\n", i)\nend for\n', 4),
        ("close", 'puts(fn, "more\\n")\nclose(fn)\n', 4),
        ("flush", 'puts(fn, "more\\n")\nmachine_proc(60, fn)\n', 4),
        ("exit", 'puts(fn, "more\\n")\n', None),
    ]
    with FullDisk() as disk:
        names = [program(disk.dir, 'integer fn\nfn = open("data.txt", "a")\n' + body + 'puts(1, "after\\n")\n',
                         f"{what}.ovw") for what, body, _ in cases]
        disk.fill("data.txt")
        for (what, _, line), name in zip(cases, names):
            p = run(disk.dir, name, preexec_fn=disk.preexec)
            message = f"can't write to file number 3 ({disk.cause})"
            err = p.stderr.decode()
            expect(p.returncode, 1, f"{what}: exit code")
            if line is None:
                expect((p.stdout, err), (b"after\n", message + "\n\n\nPress Enter...\n"), f"{what}: output")
            else:
                expect(p.stdout, b"", f"{what}: nothing runs after the failure")
                expect(err.startswith(f"\n{name}:{line}\n{message} \n"), True, f"{what}: the error: {err!r}")


# ---- exit codes -------------------------------------------------------------------------

def case_abort_codes_reach_the_caller_never_as_success():
    cases = [("0", 0), ("3", 3), ("255", 255), ("256", 255), ("257", 1), ("512", 255), ("-1", 255),
             ("-256", 255), ("1e10", 255), ("3.9", 3), ("-2.5", 254)]
    with tempfile.TemporaryDirectory() as work:
        for code, status in cases:
            name = program(work, f"abort({code})\n")
            p = run(work, name)
            expect((p.returncode, p.stderr), (status, b""), f"abort({code})")


# ---- the error file ---------------------------------------------------------------------

FAILING = """\
procedure inner(integer x)
    ? 1 / x
end procedure
inner(0)
"""


def screen_report(first_line):
    return (f"\nprog.ovw:{first_line + 1} in procedure inner() \nattempt to divide by 0 \n"
            f"... called from prog.ovw:{first_line + 3} \n")


def case_an_error_file_that_cannot_be_created_leaves_the_screen_report():
    with tempfile.TemporaryDirectory() as work:
        name = program(work, FAILING)
        os.mkdir(os.path.join(work, "ov.err"))  # a directory cannot be opened for writing
        p = run(work, name)
        expect((p.returncode, p.stderr.decode()),
               (1, screen_report(1) + "Can't create error message file: ov.err\n\n\nPress Enter...\n"),
               "exit code and screen")


def case_an_error_file_on_a_full_disk_is_said_on_the_screen():
    with FullDisk() as disk:
        # Variables whose dumps outgrow the disk.
        name = program(disk.dir, "sequence s, t, u\ns = repeat(1234567, 100000)\nt = s\nu = s\n" + FAILING)
        p = run(disk.dir, name, preexec_fn=disk.preexec)
        expect((p.returncode, p.stderr.decode()),
               (1, screen_report(5) + f"Can't write error message file: ov.err ({disk.cause})\n\n\nPress Enter...\n"),
               "exit code and screen")


GROUPS = {
    "breaks": [case_control_c_ends_a_writing_run_with_its_lines_whole, case_control_c_ends_a_run_that_only_recurses,
               case_control_c_is_counted_while_breaks_are_off,
               case_control_c_ends_a_blocking_wait_and_then_the_wait_for_enter,
               case_a_second_control_c_ends_a_run_stuck_in_a_foreign_call],
    "writes": [case_standard_output_on_a_full_device_fails_the_run,
               case_a_closed_pipe_fails_the_run_unless_the_signal_ends_it_quietly,
               case_writing_a_file_on_a_full_disk_fails_the_run],
    "exit_codes": [case_abort_codes_reach_the_caller_never_as_success],
    "error_file": [case_an_error_file_that_cannot_be_created_leaves_the_screen_report,
                   case_an_error_file_on_a_full_disk_is_said_on_the_screen],
}


def main():
    global OVW
    OVW = os.path.abspath(sys.argv[1])
    failed = 0
    for case in GROUPS[sys.argv[2]]:
        try:
            case()
            print(f"ok   {case.__name__}")
        except Exception:
            failed += 1
            print(f"FAIL {case.__name__}")
            traceback.print_exc(file=sys.stdout)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
