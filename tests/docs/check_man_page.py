#!/usr/bin/env python3
"""Renders the manual page with groff, every warning enabled; any warning or error fails.

Usage: check_man_page.py MAN_PAGE
"""
import subprocess
import sys


def main():
    proc = subprocess.run(["groff", "-man", "-ww", "-z", sys.argv[1]], capture_output=True, text=True)
    if proc.returncode != 0 or proc.stderr:
        print(f"FAIL groff exit code {proc.returncode}:\n{proc.stderr}")
        return 1
    print("the manual page renders without warnings")
    return 0


if __name__ == "__main__":
    sys.exit(main())
