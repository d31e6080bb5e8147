#!/usr/bin/env python3
"""Runs build/native/swf-trace over the recorded trace corpus (../shared/testdata/swf-avm1 or
$LUMAVANT_TESTDATA/swf-avm1) and prints how many cases match the Flash Player's output: of all,
and of those the source project's own player passes that need nothing outside.

Usage: scripts/trace_corpus.py [--out DIR] [--jobs N] [--failing] [CASE_SUBSTRING ...]
With --out, our output of each case is written to DIR/<case>.txt; --failing lists the cases that
differ with their first differing line. The corpus test (SwfTraceCorpus) is the rule; this is the
quick count."""

import argparse
import concurrent.futures
import math
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(os.environ.get("LUMAVANT_TESTDATA",
                                     os.path.join(os.path.dirname(ROOT), "shared", "testdata")),
                      "swf-avm1")
TOOL = os.path.join(ROOT, "build", "native", "swf-trace")


def approximations(toml):
    rule = {"epsilon": 0.0, "max_relative": 0.0, "patterns": []}
    table = False
    for line in open(toml, encoding="utf-8"):
        if line.startswith("["):
            table = line.startswith("[approximations]")
            continue
        key, _, value = line.partition("=")
        key = key.strip()
        if not table or not value:
            continue
        if key in ("epsilon", "max_relative"):
            rule[key] = float(value.split("#")[0])
        elif key == "number_patterns":
            rule["patterns"] = [re.compile(p.replace("\\\\", "\\"))
                                for p in re.findall(r'"((?:[^"\\]|\\.)*)"', value)]
    return rule


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def near(a, b, rule):
    if a == b or (math.isnan(a) and math.isnan(b)):
        return True
    d = abs(a - b)
    return d <= rule["epsilon"] or d <= rule["max_relative"] * max(abs(a), abs(b))


def line_matches(ours, theirs, rule):
    a, b = number(ours), number(theirs)
    if a is not None and b is not None:
        return near(a, b, rule)
    if ours == theirs:
        return True
    for p in rule["patterns"]:
        m1, m2 = p.fullmatch(ours), p.fullmatch(theirs)
        if m1 and m2 and all(number(x) is not None and number(y) is not None and
                             near(number(x), number(y), rule)
                             for x, y in zip(m1.groups(), m2.groups())):
            return True
    return False


def difference(ours, expected, rule):
    a, b = ours.split("\n"), expected.split("\n")
    if rule is None:
        if ours == expected:
            return None
    elif len(a) == len(b) and all(line_matches(x, y, rule) for x, y in zip(a, b)):
        return None
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "<end>"
        y = b[i] if i < len(b) else "<end>"
        if x != y:
            return f"line {i + 1}: ours {x!r}, expected {y!r}"
    return "differs"


def viewport(toml):
    """test.toml's viewport_dimensions as swf-trace's --viewport value, or None."""
    m = re.search(r"viewport_dimensions\s*=\s*\{\s*width\s*=\s*([0-9.]+)\s*,\s*"
                  r"height\s*=\s*([0-9.]+)\s*(?:,\s*scale_factor\s*=\s*([0-9.]+))?",
                  open(toml, encoding="utf-8").read())
    if not m:
        return None
    return f"{m[1]}x{m[2]}" + (f"@{m[3]}" if m[3] else "")


def run(case, out):
    folder = os.path.join(CORPUS, case["case"])
    command = [TOOL, os.path.join(folder, "test.swf"), "--frames", case["frames"]]
    window = viewport(os.path.join(folder, "test.toml"))
    if window:
        command += ["--viewport", window]
    if case["input"] != "-":
        command += ["--input", os.path.join(folder, case["input"])]
    try:
        result = subprocess.run(command, capture_output=True, timeout=30)
        ours = result.stdout.decode("utf-8", "replace")
        if result.returncode != 0:
            ours += f"<exit {result.returncode}: {result.stderr.decode('utf-8', 'replace')}>"
    except subprocess.TimeoutExpired:
        ours = "<timeout>"
    if out:
        with open(os.path.join(out, case["case"] + ".txt"), "w", encoding="utf-8") as f:
            f.write(ours)
    expected = open(os.path.join(folder, "expected.txt"), encoding="utf-8",
                    errors="replace").read().replace("\r\n", "\n")
    rule = (approximations(os.path.join(folder, "test.toml"))
            if case["compare"] == "approximations" else None)
    return difference(ours, expected, rule)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--failing", action="store_true")
    parser.add_argument("only", nargs="*")
    args = parser.parse_args()
    lines = open(os.path.join(CORPUS, "cases.tsv"), encoding="utf-8").read().splitlines()
    heading = lines[0].split("\t")
    cases = [dict(zip(heading, line.split("\t"))) for line in lines[1:] if line]
    if args.only:
        cases = [c for c in cases if any(s in c["case"] for s in args.only)]
    if args.out:
        os.makedirs(args.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda c: run(c, args.out), cases))
    passed = sum(r is None for r in results)
    core = [(c, r) for c, r in zip(cases, results)
            if c["known_failure_elsewhere"] == "0" and c["needs_outside"] == "-"]
    print(f"{passed} of {len(cases)}; {sum(r is None for _, r in core)} of the {len(core)} "
          "that the other player passes and need nothing outside")
    if args.failing:
        for c, r in zip(cases, results):
            if r is not None:
                print(f"{c['case']}\t{r[:200]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
