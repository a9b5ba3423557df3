#!/usr/bin/env python3
"""Checks that the manual's reference lists exactly the builtins and machine services ovw has.

Usage: check_reference.py SOURCE_FOLDER DOCS_FOLDER

The builtins come from the keyword table (src/symbols/keyword_table.h), with their argument
counts; the service codes and names from the service table (src/machine/services.h). In the
manual, builtins.md has one heading "### name(arg, ...)" per builtin and
machine-services.md one heading "### CODE[, CODE...] name" per service. A builtin or code
missing from the manual, one the manual lists that ovw lacks, or a wrong argument count or
service name, fails.
"""
import os
import re
import sys

ROUTINE_ROW = re.compile(r"\b(FN|PR|TY)\((\w+),\s*op::\w+,\s*(\d+),")
SERVICE_ROW = re.compile(r"\b(?:SERVICE|UNSUPPORTED)\((\d+),\s*(\w+),")
NO_SERVICE_ROW = re.compile(r"\bNO_SERVICE\((\d+)\)")
BUILTIN_HEADING = re.compile(r"^### (\w+)\(([^)]*)\)\s*$")
SERVICE_HEADING = re.compile(r"^### (\d+(?:, \d+)*) (\w+|\(no service\))\s*$")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    source, docs = sys.argv[1], sys.argv[2]
    problems = []

    table = {name: int(args) for _, name, args in
             ROUTINE_ROW.findall(read(os.path.join(source, "symbols", "keyword_table.h")))}
    manual = {}
    for line in read(os.path.join(docs, "builtins.md")).splitlines():
        m = BUILTIN_HEADING.match(line)
        if m:
            params = [p for p in m.group(2).split(",") if p.strip()]
            manual[m.group(1)] = len(params)
    for name in sorted(table.keys() - manual.keys()):
        problems.append(f"builtins.md lacks the builtin {name}")
    for name in sorted(manual.keys() - table.keys()):
        problems.append(f"builtins.md describes {name}, which is no builtin")
    for name in sorted(table.keys() & manual.keys()):
        if table[name] != manual[name]:
            problems.append(f"builtins.md gives {name} {manual[name]} arguments, the table {table[name]}")

    services_text = read(os.path.join(source, "machine", "services.h"))
    services = {int(code): name for code, name in SERVICE_ROW.findall(services_text)}
    services.update({int(code): "(no service)" for code in NO_SERVICE_ROW.findall(services_text)})
    described = {}
    for line in read(os.path.join(docs, "machine-services.md")).splitlines():
        m = SERVICE_HEADING.match(line)
        if m:
            for code in m.group(1).split(", "):
                described[int(code)] = m.group(2)
    for code in sorted(services.keys() - described.keys()):
        problems.append(f"machine-services.md lacks code {code} ({services[code]})")
    for code in sorted(described.keys() - services.keys()):
        problems.append(f"machine-services.md describes code {code}, which is no service")
    for code in sorted(services.keys() & described.keys()):
        if services[code] != described[code]:
            problems.append(f"machine-services.md names code {code} {described[code]}, the table {services[code]}")

    if not table or not services:
        problems.append("the keyword or service table could not be read")
    for problem in problems:
        print("FAIL " + problem)
    print(f"{len(table)} builtins and {len(services)} service codes checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
