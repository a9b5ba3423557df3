#!/usr/bin/env python3
"""Checks that each file of the include library has its chapter, and that the chapter names
every global routine and constant of the file and nothing the file lacks.

Usage: check_library_reference.py INCLUDE_FOLDER LIBRARY_DOCS_FOLDER

For include/NAME.e the chapter is docs/library/NAME.md. A routine is documented by a heading
"### `name(...)`" (several may share one heading, separated by commas); a constant by its
name in backticks anywhere in the chapter. The index, README.md, must link every chapter.
"""
import os
import re
import sys

GLOBAL_ROUTINE = re.compile(r"^global\s+(?:function|procedure|type)\s+(\w+)\s*\(", re.M)
CONSTANT_START = re.compile(r"^global\s+constant\s+", re.M)
CONSTANT_NAME = re.compile(r"(?:^|,)\s*([A-Z][A-Z0-9_]*)\s*=")
HEADING = re.compile(r"^### (.*)$", re.M)
HEADING_ROUTINE = re.compile(r"`(\w+)\(")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def global_constants(text):
    """Names of the global constants: a declaration runs until a line without a trailing comma."""
    names = []
    for start in CONSTANT_START.finditer(text):
        declaration = []
        for line in text[start.end():].splitlines():
            line = line.split("--")[0].rstrip()
            declaration.append(line)
            if not line.endswith(","):
                break
        names += CONSTANT_NAME.findall(" ".join(declaration).replace("\n", " "))
    return names


def main():
    include, docs = sys.argv[1], sys.argv[2]
    problems = []
    index = read(os.path.join(docs, "README.md"))
    files = sorted(f for f in os.listdir(include) if f.endswith(".e"))
    for name in files:
        stem = name[:-2]
        chapter_path = os.path.join(docs, stem + ".md")
        if not os.path.exists(chapter_path):
            problems.append(f"{name}: no chapter {stem}.md")
            continue
        if f"({stem}.md)" not in index:
            problems.append(f"README.md does not link {stem}.md")
        source, chapter = read(os.path.join(include, name)), read(chapter_path)
        routines = set(GLOBAL_ROUTINE.findall(source))
        documented = set()
        for heading in HEADING.findall(chapter):
            documented.update(HEADING_ROUTINE.findall(heading))
        for routine in sorted(routines - documented):
            problems.append(f"{stem}.md: no heading for {routine}()")
        for routine in sorted(documented - routines):
            problems.append(f"{stem}.md: a heading for {routine}(), which {name} lacks")
        for constant in global_constants(source):
            if f"`{constant}`" not in chapter:
                problems.append(f"{stem}.md: does not name the constant {constant}")
    for problem in problems:
        print(problem)
    print(f"{len(files)} library files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
