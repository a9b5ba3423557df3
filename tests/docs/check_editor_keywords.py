#!/usr/bin/env python3
"""Checks that the Vim syntax file and the TextMate grammar list exactly the keywords,
builtin types and builtin routines of the keyword table.

Usage: check_editor_keywords.py SOURCE_FOLDER EDITORS_FOLDER

The table is src/symbols/keyword_table.h (names that cannot be written in a program, which
start with "_", are left out). In the Vim file the words of the "syn keyword" lines of the
groups orvaneKeyword, orvaneType and orvaneBuiltin are compared; in the grammar the
alternatives of the "match" patterns of the repository entries keywords, types and builtins.
"""
import json
import os
import re
import sys

ROW = re.compile(r"\b(KW|TY|FN|PR)\((\w+),")
GROUPS = {"KW": "keywords", "TY": "types", "FN": "builtins", "PR": "builtins"}
VIM_GROUPS = {"orvaneKeyword": "keywords", "orvaneType": "types", "orvaneBuiltin": "builtins"}
ALTERNATIVES = re.compile(r"^\\b\(\?:([\w|]+)\)\\b$")


def compare(where, kind, wanted, listed, problems):
    for name in sorted(wanted - listed):
        problems.append(f"{where} lacks the {kind[:-1]} {name}")
    for name in sorted(listed - wanted):
        problems.append(f"{where} lists {name} among the {kind}, which the table does not")


def main():
    source, editors = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "symbols", "keyword_table.h"), encoding="utf-8") as f:
        rows = ROW.findall(f.read())
    wanted = {kind: set() for kind in set(GROUPS.values())}
    for macro, name in rows:
        if not name.startswith("_"):
            wanted[GROUPS[macro]].add(name)
    problems = []
    if not all(wanted.values()):
        problems.append("the keyword table could not be read")

    vim = {kind: set() for kind in wanted}
    with open(os.path.join(editors, "vim", "syntax", "orvane.vim"), encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words[:2] == ["syn", "keyword"] and len(words) > 2 and words[2] in VIM_GROUPS:
                vim[VIM_GROUPS[words[2]]].update(words[3:])
    for kind in wanted:
        compare("the Vim syntax file", kind, wanted[kind], vim[kind], problems)

    with open(os.path.join(editors, "textmate", "orvane.tmLanguage.json"), encoding="utf-8") as f:
        repository = json.load(f)["repository"]
    for kind in wanted:
        m = ALTERNATIVES.match(repository.get(kind, {}).get("match", ""))
        listed = set(m.group(1).split("|")) if m else set()
        compare("the TextMate grammar", kind, wanted[kind], listed, problems)

    for problem in problems:
        print("FAIL " + problem)
    print("keyword lists of both editor files checked against the keyword table")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
