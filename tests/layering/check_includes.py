#!/usr/bin/env python3
"""Fails on any #include that crosses folders of src/ along an edge the table
below does not allow (inside src/screens: a form folder that includes another
form folder rather than screens/app), on any Qt include below src/screens, and
on a cycle in the table itself. Usage: check_includes.py SRC_DIR"""
import pathlib
import re
import sys

BELOW_SUBSYSTEMS = {"drawing", "sheet", "core", "project", "platform"}
SUBSYSTEMS = {"stakeout", "plan", "structures", "params", "editors", "calculators", "exchange"}

# Folder -> folders its files may include (besides its own). Arrows only go
# down: screens and cli -> subsystems -> drawing, sheet -> core -> project -> platform.
ALLOWED = {
    "platform": set(),
    "project": {"platform"},
    "core": {"project", "platform"},
    "drawing": {"core", "project", "platform"},
    "sheet": {"core", "project", "platform"},
    **{s: set(BELOW_SUBSYSTEMS) for s in SUBSYSTEMS},
    "cli": SUBSYSTEMS | BELOW_SUBSYSTEMS,
    "screens": SUBSYSTEMS | BELOW_SUBSYSTEMS,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9]+|Qt[A-Za-z0-9]*/.*|q[a-z0-9_]+\.h)$")


def folder_of(path: pathlib.Path, src: pathlib.Path) -> str:
    return path.relative_to(src).parts[0]


def find_cycle():
    state = {}

    def visit(node, stack):
        state[node] = 1
        for nxt in ALLOWED.get(node, ()):
            if state.get(nxt) == 1:
                return stack + [node, nxt]
            if nxt not in state:
                found = visit(nxt, stack + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in ALLOWED:
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main() -> int:
    src = pathlib.Path(sys.argv[1]).resolve()
    problems = []
    cycle = find_cycle()
    if cycle:
        problems.append("cycle in the table of allowed edges: " + " -> ".join(cycle))
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".in") and p.is_file())
    for path in files:
        if path.parent == src:
            continue  # version.h.in and other root files
        here = folder_of(path, src)
        if here not in ALLOWED:
            problems.append(f"{path.relative_to(src)}: folder '{here}' is not in the table of layers")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            where = f"{path.relative_to(src)}:{number}"
            if kind == "<":
                if here != "screens" and QT_HEADER.match(target):
                    problems.append(f"{where}: Qt header <{target}> below screens")
                continue
            if "/" not in target:
                continue  # generated headers such as version.h
            there = target.split("/")[0]
            if there == here == "screens":
                # Each screens/<subsystem>/ mirrors src/<subsystem>/ and uses only
                # itself and the kit in screens/app/.
                own = path.relative_to(src).parts[1]
                theirs = target.split("/")[1] if target.count("/") >= 2 else ""
                if theirs not in (own, "app") and own != "app":
                    problems.append(f'{where}: screens/{own} -> screens/{theirs} is not an allowed edge ("{target}")')
                continue
            if there == here:
                continue
            if there not in ALLOWED:
                problems.append(f'{where}: "{target}" names no layer')
            elif there not in ALLOWED[here]:
                problems.append(f'{where}: {here} -> {there} is not an allowed edge ("{target}")')
    for p in problems:
        print(p)
    print(f"{len(files)} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
