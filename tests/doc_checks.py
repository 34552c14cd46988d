#!/usr/bin/env python3
"""The documents against the program they describe.

doc_checks.py manual-keys PAGE CWCALC
    Every key of the program's JSON (the report in each of its shapes, and
    the channel list) is set in bold in the manual page's paragraph of the
    option that prints it, and every key-like bold word there is one the
    program prints: a key added and not documented, or documented and gone,
    fails.
doc_checks.py manual-options PAGE CWCALC SCRATCH
    Every option --help lists has a tagged paragraph of its own in the
    manual page's OPTIONS, and no paragraph is tagged with two options;
    man -l shows each as its own tag; EXAMPLES hold a command for each
    option a builder most needs shown (EXAMPLE_OPTIONS), and every command
    there runs, in the scratch folder, with status 0.
doc_checks.py readme README CWCALC SCRATCH
    Each refusal the README shows ("$ cwcalc ..." followed by "cwcalc: ...")
    is the program's, word for word, run in the scratch folder, as is each
    note on a classic argument read in part ("cwcalc: read ..."); its JSON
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
    ["--json", "--offset-dish=600x550", "--depth=50", "90", "6"],
    ["--json", "--match", "--offset-dish=600x550", "--depth=50", "90", "6"],
    ["--json", "--flare=280,100", "90", "6"],
]
LIST_COMMANDS = [["--json", "--list-channels"]]
JSON_WORDS = {"null", "true", "false"}
# The options EXAMPLES must show at work.
EXAMPLE_OPTIONS = ["--match", "--channels", "--s1p", "--circumference", "--tolerance"]
# An option as --help lists it: "  -b, --band=BAND  ..." or "      --match".
HELP_OPTION = re.compile(r"^  (?:-([A-Za-z]), |    )--([a-z0-9-]+)")
# A paragraph's tag as man shows it, the option alone on its line.
SHOWN_TAG = re.compile(r"^ {7}(?:-([A-Za-z]), )?--([a-z0-9-]+)(?:=[a-z]+(?:\[,[a-z]+\])?)?$")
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


def section(lines, title, is_heading):
    """The lines of the section title, up to the next heading."""
    start = next((i for i, line in enumerate(lines) if line == title), None)
    if start is None:
        fail(f"the manual page has no section {title!r}")
    end = next((i for i in range(start + 1, len(lines)) if is_heading(lines[i])), len(lines))
    return lines[start + 1:end]


def long_names(text):
    """The long options a line of the page's source or its rendering names."""
    return re.findall(r"(?:\\-|-){2}([a-z0-9]+(?:(?:\\-|-)[a-z0-9]+)*)", text)


def manual_options(page_path, cwcalc, scratch):
    help_text = run(cwcalc, ["--help"]).stdout
    options = [m.group(2) for m in map(HELP_OPTION.match, help_text.splitlines()) if m]
    if not options:
        fail("cwcalc --help lists no options")
    with open(page_path, encoding="utf-8") as f:
        source = f.read().splitlines()
    # In the source: each paragraph's tag, the line after .TP, names one option.
    tagged = {}
    body = section(source, ".SH OPTIONS", lambda line: line.startswith(".SH "))
    for i, line in enumerate(body[:-1]):
        if line == ".TP":
            names = [n.replace("\\-", "-") for n in long_names(body[i + 1])]
            if len(names) != 1:
                fail(f"the manual's paragraph {body[i + 1]!r} is tagged with {len(names)} options")
            tagged[names[0]] = tagged.get(names[0], 0) + 1
    for name in options:
        if tagged.get(name, 0) != 1:
            fail(f"--{name} has {tagged.get(name, 0)} paragraphs of its own in the manual page")
    unknown = set(tagged) - set(options)
    if unknown:
        fail(f"the manual page has paragraphs for options --help does not list: {sorted(unknown)}")
    # As man shows it: each option a tag of its own.
    env = dict(os.environ, LC_ALL="C", MANWIDTH="80", MANPAGER="cat", PAGER="cat")
    shown = subprocess.run(["man", "-l", page_path], capture_output=True, text=True, env=env,
                           check=False, stdin=subprocess.DEVNULL)
    if shown.returncode != 0:
        fail(f"man -l {page_path} exits {shown.returncode}: {shown.stderr}")
    lines = [line.rstrip() for line in shown.stdout.splitlines()]
    shown_options = section(lines, "OPTIONS", lambda line: re.match(r"^[A-Z]", line))
    tags = [m.group(2) for m in map(SHOWN_TAG.match, shown_options) if m]
    for name in options:
        if tags.count(name) != 1:
            fail(f"man -l shows --{name} as the tag of {tags.count(name)} paragraphs")
    # The examples: the options a builder needs shown, and each command runs.
    examples = section(lines, "EXAMPLES", lambda line: re.match(r"^[A-Z]", line))
    commands = [line.strip() for line in examples if line.strip().startswith("cwcalc ")]
    used = {name for command in commands for name in long_names(command)}
    missing = [option for option in EXAMPLE_OPTIONS if option[2:] not in used]
    if missing:
        fail(f"the manual's EXAMPLES show no command with {', '.join(missing)}")
    for command in commands:
        result = run(os.path.abspath(cwcalc), shlex.split(command)[1:], cwd=scratch)
        if result.returncode != 0:
            fail(f"the manual's example {command!r} exits {result.returncode}: {result.stderr}")
    print(f"manual page: {len(options)} options each with a paragraph of its own as man -l "
          f"shows it; {len(commands)} examples run")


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
            # A note on how the classic form read an argument comes beside a
            # report (status 0), not in place of it.
            note = answer.startswith("cwcalc: read ")
            if (result.returncode != (0 if note else 2) or bool(result.stdout) != note
                    or result.stderr != answer + "\n"):
                fail(f"README shows {command!r} answered {answer!r}; the program exits "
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
    elif len(sys.argv) == 5 and sys.argv[1] == "manual-options":
        manual_options(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "readme":
        readme(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
