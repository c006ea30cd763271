#!/usr/bin/python3
"""Every compile command of the build keeps the number model: -ffp-contract=off,
and no flag that lets the compiler change floating-point results.

    flags_check.py BUILD_DIR
"""
import json
import os
import re
import shlex
import sys

# Flags that trade exact IEEE results for speed, or contract a*b+c.
FORBIDDEN = re.compile(r"^-(Ofast|ffast-math|funsafe-math-optimizations|ffinite-math-only|fno-signed-zeros|"
                       r"freciprocal-math|fassociative-math|fcx-limited-range|fno-trapping-math|"
                       r"ffp-contract=(?!off$).*|ffp-model=(fast|aggressive))$")


def main():
    with open(os.path.join(sys.argv[1], "compile_commands.json")) as f:
        commands = json.load(f)
    bad = []
    for c in commands:
        args = c["arguments"] if "arguments" in c else shlex.split(c["command"])
        if "googletest" in c["file"]:
            continue  # built from the distribution's sources, with no float in our tests
        # The last -ffp-contract given is the one that counts.
        contract = [a for a in args if a.startswith("-ffp-contract=")]
        if not contract or contract[-1] != "-ffp-contract=off":
            bad.append("%s: %s" % (c["file"], contract[-1] if contract else "no -ffp-contract=off"))
        bad += ["%s: %s" % (c["file"], a) for a in args if FORBIDDEN.match(a)]
    for b in bad:
        print(b)
    print("%d compile commands, %d problems" % (len(commands), len(bad)))
    return 1 if bad or not commands else 0


if __name__ == "__main__":
    sys.exit(main())
