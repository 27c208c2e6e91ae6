#!/usr/bin/env python3
"""The GitHub problem matcher against real /E lines: every line bracko prints is matched by
exactly one matcher, errors by "bracko" and notes by "bracko-note", and the file, line, column
and message it takes are those of the line. Usage: problem_matcher_test.py MATCHER BRACKO DIR
(DIR holds the fixtures)."""
import json
import re
import subprocess
import sys

matcher_path, bracko, fixtures = sys.argv[1:4]
with open(matcher_path, encoding="utf-8") as f:
    matchers = json.load(f)["problemMatcher"]
compiled = []
for m in matchers:
    (pattern,) = m["pattern"]  # each matcher reads one line
    compiled.append((m["owner"], m.get("severity", "error"), re.compile(pattern["regexp"]), pattern))

failures = []
lines = []
for rules in (["/TCL"], []):
    run = subprocess.run(
        [bracko, *rules, "/E", "lost_bracket.tcl", "../../../examples/missing_brace.tcl",
         "tcl_error.tcl", "quotes3.txt", "nothere.tcl", "utf16.tcl"],
        cwd=fixtures, capture_output=True, text=True)
    if run.returncode != 4:
        failures.append(f"exit code {run.returncode}")
    lines += run.stdout.splitlines()

kinds = set()
for line in lines:
    # What the line says, split as bracko writes it.
    said = re.fullmatch(r"(.+?):(?:(\d+):(\d+):)? (error|note): (.+)", line)
    if not said:
        failures.append(f"not an /E line: {line!r}")
        continue
    file, row, column, kind, message = said.groups()
    kinds.add((kind, row is not None))
    hits = [(owner, severity, rx.fullmatch(line), p) for owner, severity, rx, p in compiled]
    hits = [h for h in hits if h[2]]
    if len(hits) != 1:
        failures.append(f"{len(hits)} matchers take {line!r}")
        continue
    owner, severity, match, p = hits[0]
    want_owner = "bracko" if kind == "error" else "bracko-note"
    want_severity = "error" if kind == "error" else "notice"
    if (owner, severity) != (want_owner, want_severity):
        failures.append(f"{line!r} taken by {owner} as {severity}")
    taken = {k: match.group(p[k]) for k in ("file", "line", "column", "message")}
    if taken != {"file": file, "line": row, "column": column, "message": message}:
        failures.append(f"{line!r} read as {taken}")

# The run must have shown every kind of line: errors with and without a place, and notes.
for needed in (("error", True), ("error", False), ("note", True)):
    if needed not in kinds:
        failures.append(f"no {needed[0]} line {'with' if needed[1] else 'without'} a place")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
