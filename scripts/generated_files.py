"""Files kept in the repository but written from the program's own output (the operator reference,
the manual page, the bash completion): rewrite them, or with --check show how they differ."""

import difflib
import sys


def write_or_check(wanted, root, check, script):
    """`wanted` maps each path under `root` to the text it should hold. Writes the ones that differ,
    or with `check` prints their diffs; returns the exit status (1 when checking found one stale)."""
    stale = []
    for path, text in wanted.items():
        current = path.read_text(encoding="utf-8") if path.exists() else ""
        if current == text:
            continue
        stale.append(path)
        if check:
            sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                       str(path.relative_to(root)), "from the program"))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\n")
            print(f"wrote {path.relative_to(root)}")
    if check and stale:
        print("\nout of date: " + ", ".join(str(p.relative_to(root)) for p in stale) + f"; run scripts/{script}",
              file=sys.stderr)
        return 1
    return 0
