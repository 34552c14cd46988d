#!/usr/bin/env python3
"""The shell completions' descriptions of the options against cwcalc --help:
zsh and fish show each option's help on one line, the continuation lines of
--help joined by a space, the limits it names in the same figures, and the
single quotes escaped as each shell reads them; every option of --help is
there once, with its short form in fish.

Usage: completion_help.py CWCALC CWCALC-COMPLETIONS"""
import re
import subprocess
import sys


def help_options(cwcalc):
    """Long name -> (short letter or None, description on one line)."""
    text = subprocess.run([cwcalc, "--help"], capture_output=True, text=True, check=True).stdout
    section = text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    options = {}
    name = None
    for line in section.splitlines():
        row = re.match(r"^  (?:-(\w), |    )--([\w-]+)(?:=\S+)?(?:  +(.*))?$", line)
        if row:
            name = row.group(2)
            options[name] = [row.group(1), [row.group(3)] if row.group(3) else []]
        elif re.match(r"^ {19}\S", line) and name is not None:
            options[name][1].append(line.strip())
        else:
            sys.exit("cannot read this line of --help: %r" % line)
    return {name: (short, " ".join(words)) for name, (short, words) in options.items()}


def zsh_options(script):
    options = {}
    for match in re.finditer(r"^    '--([\w-]+)=?\[((?:[^']|'\\'')*)\]", script, re.M):
        options.setdefault(match.group(1), []).append((None, match.group(2).replace("'\\''", "'")))
    return options


def fish_options(script):
    options = {}
    for line in script.splitlines():
        match = re.match(r"^complete -c cwcalc -l ([\w-]+) (?:-s (\w) )?.*-d '((?:[^'\\]|\\.)*)'$", line)
        if match:
            options.setdefault(match.group(1), []).append(
                (match.group(2), re.sub(r"\\(.)", r"\1", match.group(3))))
    return options


def main():
    cwcalc, generator = sys.argv[1:3]
    expected = help_options(cwcalc)
    if len(expected) < 20:
        sys.exit("read only %d options from --help" % len(expected))
    failures = 0
    for shell, read in (("zsh", zsh_options), ("fish", fish_options)):
        script = subprocess.run([generator, shell], capture_output=True, text=True, check=True).stdout
        found = read(script)
        for name, (short, description) in expected.items():
            want = [(short if shell == "fish" else None, description)]
            if found.get(name) != want:
                print("FAIL %s --%s: %r, --help says %r" % (shell, name, found.get(name), want))
                failures += 1
        for name in sorted(set(found) - set(expected)):
            print("FAIL %s completes --%s, which --help does not have" % (shell, name))
            failures += 1
    if failures:
        sys.exit(1)
    print("completions: the %d options' descriptions in zsh and fish are --help's" % len(expected))


if __name__ == "__main__":
    main()
