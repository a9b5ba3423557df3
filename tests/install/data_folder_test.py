#!/usr/bin/env python3
"""The include folder used when OVDIR is not set.

Usage: data_folder_test.py OVW SOURCE_DIR

The executable in its build tree searches the repository's include folder; a
copy placed in a prefix's bin folder searches <prefix>/share/ovw/include, so an
installation works from any prefix and can be moved.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def run(ovw, work, program):
    with open(os.path.join(work, "main.ovw"), "w") as f:
        f.write(program)
    env = {k: v for k, v in os.environ.items() if k not in ("OVDIR", "OVINC")}
    return subprocess.run([ovw, "main.ovw"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)


def expect(condition, what, proc):
    if not condition:
        sys.exit(f"FAIL: {what}\nstdout: {proc.stdout!r}\nstderr: {proc.stderr!r}")


def main():
    ovw, source = os.path.abspath(sys.argv[1]), os.path.realpath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="ovw-data-") as tmp:
        tmp = os.path.realpath(tmp)
        work = os.path.join(tmp, "work")
        os.mkdir(work)

        proc = run(ovw, work, "include not_a_library_file.e\n")
        expect(proc.returncode == 1 and
               f"\nor in {source}/include\n".encode() in proc.stderr,
               "the build-tree executable names the repository's include folder", proc)

        prefix = os.path.join(tmp, "prefix")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(os.path.join(prefix, "share", "ovw", "include"))
        installed = os.path.join(prefix, "bin", "ovw")
        shutil.copy2(ovw, installed)
        with open(os.path.join(prefix, "share", "ovw", "include", "greeting.e"), "w") as f:
            f.write('global constant greeting = "from the data folder"\n')

        proc = run(installed, work, "include greeting.e\nputs(1, greeting)\n")
        expect(proc.returncode == 0 and proc.stdout == b"from the data folder",
               "an installed copy includes from <prefix>/share/ovw/include", proc)

        proc = run(installed, work, "include not_a_library_file.e\n")
        expect(proc.returncode == 1 and
               f"\nor in {prefix}/share/ovw/include\n".encode() in proc.stderr,
               "the message names the folder searched", proc)
    print("ok")


if __name__ == "__main__":
    main()
