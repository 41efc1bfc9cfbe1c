#!/usr/bin/env python3
"""--profile on the bundled examples, as users run it: every pass the demo draws has a GPU line
(image shaders, ray marching and the G-buffer included), the rest of the frame is the `other`
line, and the GPU shares add up to the whole frame.

    profile_table_test.py ORVANE EXAMPLES_DIR
"""

import subprocess
import sys

CASES = (
    # example, GPU lines it must have
    ("image-shader", {"IMAGE SHADER", "other"}),
    ("raymarching", {"RAY MARCHING", "G-BUFFER", "PARTICLES", "DIR LIGHTS", "TONE MAPPING", "other"}),
)


def gpu_rows(table):
    """The GPU part of the table: label -> share in percent."""
    lines = table[table.index("label "):].splitlines()[1:]
    rows = {}
    for line in lines:
        values = line.split()
        label = " ".join(values[:-4])
        if label.startswith("cpu:"):
            break
        rows[label] = float(values[-1])
    return rows


def main():
    program, examples = sys.argv[1], sys.argv[2]
    failures = []
    for example, wanted in CASES:
        run = subprocess.run([program, f"{examples}/{example}", "--benchmark", "--size", "64x36", "--from", "1",
                              "--to", "1.2", "--profile"], capture_output=True, text=True, timeout=240)
        if run.returncode != 0:
            failures.append(f"{example}: exit {run.returncode}\n{run.stderr}")
            continue
        rows = gpu_rows(run.stdout)
        missing = wanted - rows.keys()
        if missing:
            failures.append(f"{example}: no line for {sorted(missing)}\n{run.stdout}")
        total = sum(rows.values())
        # Each share is rounded to 0.1: a dozen lines stay well within half a percent.
        if abs(total - 100.0) > 0.5:
            failures.append(f"{example}: the GPU lines cover {total:.1f}% of the frame\n{run.stdout}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
