#!/usr/bin/env python3
"""Times ovw against Lua 5.4, LuaJIT without its JIT, Python 3 and C on the programs of bench/.

Every program prints a checksum; a run counts only when its output equals the C version's.
For each benchmark the median wall time over several runs is shown per implementation, then
the ratios of ovw to each peer with their geometric means, then the peak memory (max RSS) of
ovw against Lua 5.4. The start-up entry times an empty program, ovw beside Lua 5.4, over
many starts. A failure of ovw (crash, error, wrong output, time-out) is reported on
its row and the remaining benchmarks still run.
"""

import argparse
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
TOP_DIR = os.path.dirname(BENCH_DIR)

BENCHMARKS = [
    "fib", "loops", "sieve", "strcat", "nbody",
    "spectral", "fannkuch", "binarytrees", "calls", "sort",
    "maps", "library_sort", "printf", "readlines", "compile",
]

# Inputs made at run time, not kept in the tree: the text file that readlines reads and
# the programs of many routines whose compilation the compile benchmark times.
READLINES_BYTES = 100 * 1000 * 1000
COMPILE_ROUTINES = 100000

# Column order of the time table; the ratios are ovw against every other column.
IMPLEMENTATIONS = ["ovw", "lua5.4", "luajit-joff", "python3", "C"]
PEERS = IMPLEMENTATIONS[1:]

# The empty program, started this many times per batch and in this many batches.
STARTUP = "startup"
STARTUP_BATCH = 20
STARTUP_BATCHES = 25

TIME = "/usr/bin/time"
RATIO_LABELS = {"lua5.4": "lua", "luajit-joff": "luajit", "python3": "python", "C": "C"}


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", metavar="BENCHMARK",
                        help="benchmarks to run (default: all): " + ", ".join(BENCHMARKS + [STARTUP]))
    parser.add_argument("--runs", type=int, default=5, help="runs per implementation (default 5)")
    parser.add_argument("--ovw", default=os.path.join(TOP_DIR, "build", "ovw"),
                        help="the ovw executable (default build/ovw)")
    parser.add_argument("--timeout", type=float, default=120.0,
                        help="seconds before one run is abandoned (default 120)")
    parser.add_argument("--build-dir", default=os.path.join(TOP_DIR, "build", "bench-c"),
                        help="where the C versions are compiled (default build/bench-c)")
    parser.add_argument("--data-dir", default=os.path.join(TOP_DIR, "build", "bench-data"),
                        help="where generated inputs are written (default build/bench-data)")
    args = parser.parse_args()
    args.ovw = os.path.abspath(args.ovw)
    unknown = [n for n in args.names if n not in BENCHMARKS + [STARTUP]]
    if unknown:
        parser.error("unknown benchmark: " + ", ".join(unknown))
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    return args


def python_peer():
    """Debian's interpreter when present, so the peer is the packaged one, not a local build."""
    return "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else shutil.which("python3")


def commands(name, args, peers):
    source = os.path.join(BENCH_DIR, name)
    extra = []
    if name == "readlines":
        extra = [os.path.join(args.data_dir, "lines.txt")]
    elif name == "compile":
        source = os.path.join(args.data_dir, "routines")
    cmds = {
        "ovw": [args.ovw, source + ".ovw"],
        "lua5.4": [peers["lua5.4"], source + ".lua"],
        "luajit-joff": [peers["luajit"], "-joff", source + ".lua"],
        "python3": [peers["python3"], source + ".py"],
        "C": [os.path.join(args.build_dir, name)],
    }
    for cmd in cmds.values():
        cmd.extend(extra)
    if name == "compile":
        cmds["C"].append(str(COMPILE_ROUTINES))
    return cmds


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path, "w") as f:
        f.write(text)


def make_inputs(names, args):
    """Writes the generated inputs that the chosen benchmarks need, unless already there."""
    os.makedirs(args.data_dir, exist_ok=True)
    if "readlines" in names:
        path = os.path.join(args.data_dir, "lines.txt")
        if not os.path.exists(path) or os.path.getsize(path) != READLINES_BYTES:
            # Lines of 1 to 120 characters from a fixed pseudo-random sequence, all ending
            # in a line feed; the last line is cut to make the size exact.
            words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
            chunks, size, x = [], 0, 12345
            while size < READLINES_BYTES:
                x = (x * 1103515245 + 12345) % 2147483648
                n = 1 + (x >> 8) % 120
                text = (words[x % 8] + " ") * (n // 6 + 1)
                line = text[:n - 1] + "\n"
                chunks.append(line)
                size += len(line)
            data = "".join(chunks)[:READLINES_BYTES - 1] + "\n"
            with open(path, "w") as f:
                f.write(data)
    if "compile" in names:
        base = os.path.join(args.data_dir, "routines")
        k_all = range(1, COMPILE_ROUTINES + 1)
        calls = range(100, COMPILE_ROUTINES + 1, 100)
        write_if_changed(base + ".ovw", "".join(
            "function step_%d(integer x)\n    return remainder(x * 7 + %d, 1000003)\n"
            "end function\n" % (k, k) for k in k_all) +
            "integer total\ntotal = 0\n" +
            "".join("total = step_%d(total)\n" % k for k in calls) +
            'printf(1, "%d\\n", {total})\n')
        # A Lua function holds at most 65536 constants, so the routines are defined by
        # nested functions of 10,000 each.
        write_if_changed(base + ".lua", "".join(
            ("(function()\n" if k % 10000 == 1 else "") +
            "function step_%d(x)\n  return (x * 7 + %d) %% 1000003\nend\n" % (k, k) +
            ("end)();\n" if k % 10000 == 0 or k == COMPILE_ROUTINES else "")
            for k in k_all) + "local total = 0\n" +
            "".join("total = step_%d(total)\n" % k for k in calls) +
            'print(string.format("%d", total))\n')
        write_if_changed(base + ".py", "".join(
            "def step_%d(x):\n    return (x * 7 + %d) %% 1000003\n" % (k, k)
            for k in k_all) + "total = 0\n" +
            "".join("total = step_%d(total)\n" % k for k in calls) + "print(total)\n")


def find_peers():
    peers = {"lua5.4": shutil.which("lua5.4"), "luajit": shutil.which("luajit"),
             "python3": python_peer(), "gcc": shutil.which("gcc")}
    missing = [k for k, v in peers.items() if not v]
    if not os.access(TIME, os.X_OK):
        missing.append(TIME)
    if missing:
        sys.exit("bench: missing " + ", ".join(missing) + " (bench/run.sh installs them)")
    return peers


def version(cmd):
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=10)
    except OSError:
        return "?"
    text = (done.stdout or done.stderr).strip().splitlines()
    return text[0] if text else "?"


def compile_c(names, args, peers):
    os.makedirs(args.build_dir, exist_ok=True)
    for name in names:
        source = os.path.join(BENCH_DIR, name + ".c")
        target = os.path.join(args.build_dir, name)
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source):
            continue
        subprocess.run([peers["gcc"], "-O2", "-o", target, source, "-lm"], check=True)


class Run:
    """One finished run: wall seconds, peak resident set in KiB, exit status and output."""

    def __init__(self, seconds, max_rss_kib, status, stdout, stderr):
        self.seconds = seconds
        self.max_rss_kib = max_rss_kib
        self.status = status
        self.stdout = stdout
        self.stderr = stderr


def run_once(cmd, timeout, workdir):
    """Runs cmd under GNU time, which reports the max RSS of the program alone.

    A child of this Python process would inherit the parent's resident size into its own
    high-water mark at fork, so the small C program time stands between them.
    """
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile(mode="r") as usage:
        start = time.perf_counter()
        try:
            child = subprocess.Popen([TIME, "-f", "%M", "-o", usage.name] + cmd,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                     cwd=workdir, start_new_session=True)
        except OSError as e:
            return Run(0.0, 0, "cannot start: %s" % e, "", "")
        # Popen.wait with a time-out polls at up to 50 ms intervals, which would swamp the
        # shorter runs; a blocking wait and a timer that kills the session stay exact.
        lock = threading.Lock()
        state = {"reaped": False, "expired": False}

        def expire():
            with lock:
                if not state["reaped"]:
                    state["expired"] = True
                    os.killpg(child.pid, signal.SIGKILL)

        timer = threading.Timer(timeout, expire)
        timer.start()
        child.wait()
        seconds = time.perf_counter() - start
        with lock:
            state["reaped"] = True
        timer.cancel()
        expired = state["expired"]
        # GNU time writes "Command terminated by signal N" or "Command exited with non-zero
        # status N" before the figure when the program did not end normally.
        lines = usage.read().strip().splitlines()
        max_rss_kib = int(lines[-1]) if lines and lines[-1].isdigit() else 0
        signalled = [line for line in lines if line.startswith("Command terminated by signal")]
        if expired:
            status = "timed out after %g s" % timeout
        elif signalled:
            status = "killed by signal " + signalled[0].split()[-1]
        elif child.returncode != 0:
            status = "exit code %d" % child.returncode
        else:
            status = "ok"
        out.seek(0)
        err.seek(0)
        return Run(seconds, max_rss_kib, status, out.read().decode(errors="replace"),
                   err.read().decode(errors="replace"))


def describe_failure(run, expected, workdir):
    """A short account of why a run does not count, for the notes after the tables."""
    if run.status == "ok":
        got = run.stdout.strip().splitlines()
        want = expected.strip().splitlines()
        return "wrong output: %r instead of %r" % (" | ".join(got[:4]) or "(nothing)",
                                                   " | ".join(want[:4]))
    detail = run.stderr.strip().splitlines()
    report = os.path.join(workdir, "ov.err")
    if os.path.exists(report):
        with open(report, errors="replace") as f:
            detail = [line for line in f.read().strip().splitlines() if line.strip()][:3]
    return run.status + (": " + " | ".join(detail[:3]) if detail else "")


def measure(cmds, expected, args):
    """Median seconds and max KiB of each implementation, and the reasons of those that failed.

    The implementations take turns run by run, so a change in the machine's load over the
    minutes of a benchmark falls on all of them alike. One failed run ends an implementation.
    """
    times = {impl: [] for impl in IMPLEMENTATIONS}
    rss = {impl: [] for impl in IMPLEMENTATIONS}
    failures = {}
    for _ in range(args.runs):
        for impl in IMPLEMENTATIONS:
            if impl in failures:
                continue
            with tempfile.TemporaryDirectory(prefix="ovw-bench-") as workdir:
                run = run_once(cmds[impl], args.timeout, workdir)
                if run.status != "ok" or run.stdout != expected:
                    failures[impl] = describe_failure(run, expected, workdir)
                    continue
            times[impl].append(run.seconds)
            rss[impl].append(run.max_rss_kib)
    results = {}
    for impl in IMPLEMENTATIONS:
        if impl in failures:
            results[impl] = (None, None)
        else:
            results[impl] = (statistics.median(times[impl]), max(rss[impl]))
    return results, failures


def batch_seconds(cmd, count):
    """Wall and CPU (user + system) seconds per start of cmd over count starts, spawned
    directly so nothing else is timed. The CPU time varies less with the machine's load."""
    cpu = 0.0
    start = time.perf_counter()
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out:
        for _ in range(count):
            pid = os.posix_spawn(cmd[0], cmd, os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, null_in.fileno(), 0),
                                               (os.POSIX_SPAWN_DUP2, null_out.fileno(), 1)])
            _, status, usage = os.wait4(pid, 0)
            if status != 0:
                sys.exit("bench: %s failed on the empty program (status %d)" % (cmd[0], status))
            cpu += usage.ru_utime + usage.ru_stime
    return (time.perf_counter() - start) / count, cpu / count


def measure_startup(args, peers):
    """Start-up and exit of an empty program, ovw against Lua 5.4, batches taking turns."""
    source = os.path.join(BENCH_DIR, STARTUP)
    cmds = {"ovw": [args.ovw, source + ".ovw"], "lua5.4": [peers["lua5.4"], source + ".lua"]}
    wall = {impl: [] for impl in cmds}
    cpu = {impl: [] for impl in cmds}
    for _ in range(STARTUP_BATCHES):
        for impl, cmd in cmds.items():
            w, c = batch_seconds(cmd, STARTUP_BATCH)
            wall[impl].append(w)
            cpu[impl].append(c)
    kib = {}
    with tempfile.TemporaryDirectory(prefix="ovw-bench-") as workdir:
        for impl, cmd in cmds.items():
            runs = [run_once(cmd, args.timeout, workdir) for _ in range(5)]
            failed = [r.status for r in runs if r.status != "ok"]
            if failed:
                sys.exit("bench: %s failed on the empty program: %s" % (cmd[0], failed[0]))
            kib[impl] = max(r.max_rss_kib for r in runs)
    print()
    print("Start-up of an empty program: median of %d batches of %d starts"
          % (STARTUP_BATCHES, STARTUP_BATCH))
    print("%-12s%12s%12s%12s" % ("", "ovw", "lua5.4", "ovw/lua"))
    for label, times in (("wall ms", wall), ("CPU ms", cpu)):
        ovw_ms = statistics.median(times["ovw"]) * 1000
        lua_ms = statistics.median(times["lua5.4"]) * 1000
        print("%-12s%12.3f%12.3f%12s" % (label, ovw_ms, lua_ms, fmt_ratio(ovw_ms / lua_ms)))
    print("%-12s%12.1f%12.1f%12s" % ("max RSS MiB", kib["ovw"] / 1024, kib["lua5.4"] / 1024,
                                    fmt_ratio(kib["ovw"] / kib["lua5.4"])))


def log(text):
    print(text, flush=True)


def fmt_time(t):
    return "%.3f" % t if t is not None else "-"


def fmt_ratio(r):
    return "%.2f" % r if r is not None else "-"


def geometric_mean(values):
    values = [v for v in values if v is not None and v > 0]
    if not values:
        return None
    return math.exp(sum(math.log(v) for v in values) / len(values))


def print_tables(names, results, failures, runs):
    width = 12
    print()
    print("Median wall time in seconds over %d run%s" % (runs, "" if runs == 1 else "s"))
    print("%-12s" % "benchmark" + "".join("%*s" % (width, i) for i in IMPLEMENTATIONS))
    for name in names:
        row = results[name]
        cells = []
        for impl in IMPLEMENTATIONS:
            if (name, impl) in failures:
                cells.append("failed")
            else:
                cells.append(fmt_time(row[impl][0]))
        print("%-12s" % name + "".join("%*s" % (width, c) for c in cells))

    print()
    print("Ratio of ovw's time to each peer's (below 1: ovw is faster)")
    print("%-12s" % "benchmark" + "".join("%*s" % (width, "ovw/" + RATIO_LABELS[p]) for p in PEERS))
    ratios = {p: [] for p in PEERS}
    for name in names:
        row = results[name]
        if (name, "ovw") in failures:
            print("%-12s" % name + "%*s" % (width, "ovw failed"))
            continue
        cells = []
        for p in PEERS:
            r = None
            if row[p][0] and row["ovw"][0] is not None:
                r = row["ovw"][0] / row[p][0]
            ratios[p].append(r)
            cells.append(fmt_ratio(r))
        print("%-12s" % name + "".join("%*s" % (width, c) for c in cells))
    print("%-12s" % "geo. mean" + "".join("%*s" % (width, fmt_ratio(geometric_mean(ratios[p])))
                                         for p in PEERS))

    print()
    print("Peak memory (max RSS) in MiB, ovw against Lua 5.4")
    print("%-12s%*s%*s%*s" % ("benchmark", width, "ovw", width, "lua5.4", width, "ovw/lua"))
    memory_ratios = []
    for name in names:
        row = results[name]
        ovw_kib, lua_kib = row["ovw"][1], row["lua5.4"][1]
        if (name, "ovw") in failures:
            print("%-12s%*s%*s" % (name, width, "failed", width,
                                   "%.1f" % (lua_kib / 1024) if lua_kib else "-"))
            continue
        r = ovw_kib / lua_kib if ovw_kib and lua_kib else None
        memory_ratios.append(r)
        print("%-12s%*s%*s%*s" % (name, width, "%.1f" % (ovw_kib / 1024), width,
                                  "%.1f" % (lua_kib / 1024) if lua_kib else "-",
                                  width, fmt_ratio(r)))
    print("%-12s%*s" % ("geo. mean", 3 * width, fmt_ratio(geometric_mean(memory_ratios))))

    if failures:
        print()
        print("Failures")
        for (name, impl), reason in failures.items():
            print("  %s, %s: %s" % (name, impl, reason))


def main():
    args = parse_args()
    startup = not args.names or STARTUP in args.names
    names = [n for n in args.names if n != STARTUP] if args.names else BENCHMARKS
    peers = find_peers()
    compile_c(names, args, peers)
    make_inputs(names, args)

    print("ovw         %s" % args.ovw)
    print("lua5.4      %s" % version([peers["lua5.4"], "-v"]))
    print("luajit      %s (run with -joff)" % version([peers["luajit"], "-v"]))
    print("python3     %s (%s)" % (version([peers["python3"], "--version"]), peers["python3"]))
    print("C           %s, -O2" % version([peers["gcc"], "--version"]))
    print()

    results, failures = {}, {}
    for name in names:
        log(name)
        cmds = commands(name, args, peers)
        reference = run_once(cmds["C"], args.timeout, BENCH_DIR)
        if reference.status != "ok":
            sys.exit("bench: the C version of %s failed: %s" % (name, reference.status))
        expected = reference.stdout
        results[name], failed = measure(cmds, expected, args)
        for impl in IMPLEMENTATIONS:
            if impl in failed:
                log("  %-12s %s" % (impl, ("ovw failed: " if impl == "ovw" else "") + failed[impl]))
                failures[(name, impl)] = failed[impl]
            else:
                seconds, kib = results[name][impl]
                log("  %-12s %8.3f s  %8.1f MiB" % (impl, seconds, kib / 1024))
    if names:
        print_tables(names, results, failures, args.runs)
    if startup:
        measure_startup(args, peers)


if __name__ == "__main__":
    main()
