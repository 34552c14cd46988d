#!/usr/bin/env python3
"""The documents against the program they describe.

doc_checks.py manual-keys PAGE CWCALC
    Every key of the program's JSON (the report in each of its shapes, and
    the channel list) is set in bold in the manual page's paragraph of the
    option that prints it, and every key-like bold word there is one the
    program prints: a key added and not documented, or documented and gone,
    fails.
doc_checks.py readme README CWCALC SCRATCH
    Each refusal the README shows ("$ cwcalc ..." followed by "cwcalc: ...")
    is the program's, word for word, run in the scratch folder; its JSON
    example is what the program prints for that command.
"""
import json
import os
import re
import shlex
import subprocess
import sys

# The report's JSON in each of its shapes: a can with every option that adds
# members, one too narrow, one for --mhz, and a band split into parts. An
# option that adds members adds its command here.
REPORT_COMMANDS = [
    ["--json", "--dish=600", "--fd=0.4", "--length=150", "--tolerance=0.5", "--match",
     "--channels=1,11", "90", "6"],
    ["--json", "60", "6"],
    ["--json", "--mhz=5800", "38"],
    ["--json", "--band=5", "40", "36"],
]
LIST_COMMANDS = [["--json", "--list-channels"]]
JSON_WORDS = {"null", "true", "false"}
KEY = re.compile(r"^[a-z][a-z0-9_]*$")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cwcalc, arguments, cwd=None):
    return subprocess.run([cwcalc] + arguments, capture_output=True, text=True, cwd=cwd,
                          check=False, stdin=subprocess.DEVNULL)


def keys_of(value, found):
    if isinstance(value, dict):
        for key, member in value.items():
            found.add(key)
            keys_of(member, found)
    elif isinstance(value, list):
        for member in value:
            keys_of(member, found)
    return found


def printed_keys(cwcalc, commands):
    found = set()
    for arguments in commands:
        result = run(cwcalc, arguments)
        if result.returncode != 0:
            fail(f"cwcalc {' '.join(arguments)} exits {result.returncode}: {result.stderr}")
        keys_of(json.loads(result.stdout), found)
    return found


def paragraph(page, heading):
    """The lines of the option's tagged paragraph, from its tag to the next."""
    lines = page.splitlines()
    for i, line in enumerate(lines):
        if line == heading and i > 0 and lines[i - 1] == ".TP":
            end = i + 1
            while end < len(lines) and not lines[end].startswith((".TP", ".SH", ".PP")):
                end += 1
            return lines[i + 1:end]
    fail(f"the manual page has no paragraph {heading!r}")
    return []


def bold_words(lines):
    """The words a man-page paragraph sets in bold."""
    words = []
    for line in lines:
        for bold in re.findall(r"\\fB(.*?)\\f[RPI]", line):
            words += bold.split()
        macro, _, rest = line.partition(" ")
        tokens = shlex.split(rest) if macro.startswith(".") else []
        if macro == ".B":
            words += tokens
        elif macro in (".BR", ".BI"):
            words += tokens[0::2]
        elif macro in (".RB", ".IB"):
            words += tokens[1::2]
    return {w for w in words if KEY.match(w) and w not in JSON_WORDS}


def manual_keys(page_path, cwcalc):
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    checks = [
        (r'.BR \-j ", " \-\-json', REPORT_COMMANDS),
        (r".B \-\-list\-channels", LIST_COMMANDS),
    ]
    for heading, commands in checks:
        documented = bold_words(paragraph(page, heading))
        printed = printed_keys(cwcalc, commands)
        if printed - documented:
            fail(f"the manual's {heading} does not name the keys "
                 f"{', '.join(sorted(printed - documented))}")
        if documented - printed:
            fail(f"the manual's {heading} names keys the program does not print: "
                 f"{', '.join(sorted(documented - printed))}")
        print(f"manual page: {heading} names the {len(printed)} keys the program prints")


def fenced_blocks(text, language):
    return re.findall(r"^```" + language + r"\n(.*?)^```$", text, re.M | re.S)


def readme(readme_path, cwcalc, scratch):
    cwcalc = os.path.abspath(cwcalc)
    with open(readme_path, encoding="utf-8") as f:
        text = f.read()
    refusals = 0
    for block in fenced_blocks(text, "text"):
        lines = block.splitlines()
        for command, answer in zip(lines, lines[1:]):
            if not (command.startswith("$ cwcalc ") and answer.startswith("cwcalc: ")):
                continue
            # The shell reads the command line, $'...' and quotes included.
            script = f'exec "$0" {command[len("$ cwcalc "):]}'
            result = subprocess.run(["bash", "-c", script, cwcalc], capture_output=True,
                                    text=True, cwd=scratch, check=False,
                                    stdin=subprocess.DEVNULL)
            if result.returncode != 2 or result.stdout or result.stderr != answer + "\n":
                fail(f"README shows {command!r} refused as {answer!r}; the program exits "
                     f"{result.returncode} and says {result.stderr!r}")
            refusals += 1
    if refusals == 0:
        fail("README shows no refusal")
    examples = fenced_blocks(text, "console")
    if not examples:
        fail("README has no JSON example")
    for example in examples:
        command, _, shown = example.partition("\n")
        if not command.startswith("$ cwcalc "):
            fail(f"README's JSON example does not begin with its command: {command!r}")
        result = run(cwcalc, shlex.split(command)[2:])
        if json.loads(shown) != json.loads(result.stdout):
            fail(f"README's JSON example of {command!r} is not what the program prints")
    print(f"README: {refusals} refusals as the program words them, "
          f"{len(examples)} JSON example as it prints it")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "manual-keys":
        manual_keys(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "readme":
        readme(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
