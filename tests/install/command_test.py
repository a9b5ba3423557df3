#!/usr/bin/env python3
"""ovw as a Unix command: --help, a failed write of it, and an executable script run from PATH.

Usage: command_test.py OVW SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile


def expect(condition, what, proc):
    if not condition:
        sys.exit(f"FAIL: {what}\nexit {proc.returncode}\nstdout: {proc.stdout!r}\nstderr: {proc.stderr!r}")


def main():
    ovw, source = os.path.abspath(sys.argv[1]), os.path.realpath(sys.argv[2])
    env = {k: v for k, v in os.environ.items() if k not in ("OVDIR", "OVINC")}

    proc = subprocess.run([ovw, "--help"], env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    text = proc.stdout.decode()
    expect(proc.returncode == 0 and proc.stderr == b"" and text.startswith("Usage: ovw "),
           "--help prints its usage on standard output and succeeds", proc)
    for wanted in ("OVDIR", "OVINC", "PATH", "man ovw", f"{source}/include\n", f"{source}/docs\n"):
        expect(wanted in text, f"--help names {wanted!r}", proc)

    with open("/dev/full", "w") as full:
        proc = subprocess.run([ovw, "--help"], stdout=full, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=60)
    expect(proc.returncode == 1, "a --help that cannot be written fails", proc)

    with tempfile.TemporaryDirectory(prefix="ovw-command-") as tmp:
        bin_dir = os.path.join(tmp, "bin")
        os.mkdir(bin_dir)
        os.symlink(ovw, os.path.join(bin_dir, "ovw"))
        script = os.path.join(bin_dir, "greet")
        with open(script, "w") as f:
            f.write('#!/usr/bin/env ovw\nsequence c\nc = command_line()\nputs(1, "hello " & c[3] & "\\n")\n')
        os.chmod(script, 0o755)
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
        proc = subprocess.run("greet world", shell=True, cwd=tmp, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
        expect(proc.returncode == 0 and proc.stdout == b"hello world\n",
               "an executable script without an extension runs from PATH", proc)
    print("ok")


if __name__ == "__main__":
    main()
