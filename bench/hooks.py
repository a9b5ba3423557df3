#!/usr/bin/env python3
"""Times the CPU benchmarks of bench/ plain, under `with trace` and under `with profile`.

Usage: hooks.py [--runs N] [--ovw PATH] [BENCHMARK...]

Each program runs as it is and with the option as its first line, in a scratch folder; a run
counts only when its output equals the plain run's. The three forms take turns, so that a
change in the machine's load falls on all of them alike. Shows the median processor time
(user and system) of each form and its ratio to the plain one, then the geometric means of
the ratios.
"""

import argparse
import math
import os
import resource
import statistics
import subprocess
import sys
import tempfile

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
TOP_DIR = os.path.dirname(BENCH_DIR)
BENCHMARKS = ["fib", "loops", "sieve", "strcat", "nbody",
              "spectral", "fannkuch", "binarytrees", "calls", "sort"]
FORMS = [("plain", ""), ("trace", "with trace\n"), ("profile", "with profile\n")]


def timed_run(ovw, program, work):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run([ovw, program], cwd=work, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    elapsed = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        sys.exit(f"{program}: exit code {done.returncode}\n{done.stderr.decode(errors='replace')}")
    return elapsed, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", metavar="BENCHMARK")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--ovw", default=os.path.join(TOP_DIR, "build", "ovw"))
    args = parser.parse_args()
    ovw = os.path.abspath(args.ovw)
    ratios = {name: [] for name, _ in FORMS[1:]}
    print(f"{'benchmark':<12}" + "".join(f"{name:>10}" for name, _ in FORMS) +
          "".join(f"{name + ' x':>12}" for name, _ in FORMS[1:]))
    for bench in args.names or BENCHMARKS:
        with tempfile.TemporaryDirectory(prefix="ovw-hooks-") as work:
            with open(os.path.join(BENCH_DIR, bench + ".ovw")) as f:
                text = f.read()
            programs = []
            for name, first_line in FORMS:
                programs.append(os.path.join(work, f"{bench}_{name}.ovw"))
                with open(programs[-1], "w") as f:
                    f.write(first_line + text)
            times = [[] for _ in FORMS]
            expected = None
            for _ in range(args.runs):
                for (name, _), program, form_times in zip(FORMS, programs, times):
                    elapsed, out = timed_run(ovw, program, work)
                    if expected is None:
                        expected = out
                    elif out != expected:
                        sys.exit(f"{bench} under {name}: the output differs from the plain run's")
                    form_times.append(elapsed)
            medians = [statistics.median(t) for t in times]
            line = f"{bench:<12}" + "".join(f"{m:>9.3f}s" for m in medians)
            for (name, _), m in zip(FORMS[1:], medians[1:]):
                ratios[name].append(m / medians[0])
                line += f"{m / medians[0]:>11.2f}x"
            print(line, flush=True)
    print(f"{'geomean':<12}" + " " * 10 * len(FORMS) +
          "".join(f"{math.exp(statistics.fmean(map(math.log, r))):>11.2f}x" for r in ratios.values()))


if __name__ == "__main__":
    main()
