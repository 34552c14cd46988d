#!/usr/bin/env python3
"""What an interactive shell lists for a command line and a TAB.

shell_completion.py bash|zsh COMPLETION_FILE SCRATCH LINE
    Starts the shell on a terminal of its own (a pseudo-terminal 400 columns
    wide), with no start-up files but the completion, types LINE and a TAB,
    and prints the words the shell lists under the line, in the order it
    shows them row by row, one a line. A line the shell completes in place
    (one match) prints what the line became, after "line: ".
"""
import os
import pty
import re
import select
import signal
import struct
import sys
import fcntl
import termios
import time

PROMPT = "READY> "
ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][A-Z0-9]|\x1b[=>]|\r|\x07|\x08")


def read_until(fd, pattern, seconds):
    """What the terminal shows until pattern appears (or the time runs out)."""
    text = ""
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536).decode("utf-8", "replace")
            except OSError:
                break
            text += chunk
            if pattern is not None and re.search(pattern, ESCAPE.sub("", text)):
                return text
    return text


def start(shell, completion, scratch):
    pid, fd = pty.fork()
    if pid == 0:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "dumb",
               "HOME": scratch, "ZDOTDIR": scratch, "LANG": "C.UTF-8"}
        if shell == "bash":
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        os.execvpe("zsh", ["zsh", "-f", "-i"], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 200, 400, 0, 0))
    if shell == "bash":
        setup = [
            f"PS1='{PROMPT}'",
            f"source '{completion}'",
            "bind 'set show-all-if-ambiguous on'",
            "bind 'set print-completions-horizontally on'",
            "bind 'set completion-query-items 10000'",
            "bind 'set page-completions off'",
            "bind 'set bell-style none'",
        ]
    else:
        folder = os.path.dirname(completion)
        setup = [
            f"PS1='{PROMPT}'",
            f"fpath=('{folder}' $fpath)",
            "autoload -Uz compinit",
            "compinit -u -D",
            "setopt list_rows_first no_beep",
            "unsetopt always_last_prompt",
            "LISTMAX=10000",
        ]
    for command in setup:
        os.write(fd, (command + "\n").encode())
    os.write(fd, b"echo SET''UP\n")
    read_until(fd, r"SETUP\n.*" + re.escape(PROMPT), 10)
    return pid, fd


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("bash", "zsh"):
        print(__doc__)
        sys.exit(2)
    shell, completion, scratch, line = sys.argv[1:]
    pid, fd = start(shell, completion, scratch)
    os.write(fd, line.encode() + b"\t")
    shown = ESCAPE.sub("", read_until(fd, "\n" + re.escape(PROMPT), 1.5))
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    lines = shown.split("\n")
    # The list stands between the line typed and the prompt drawn again.
    listed = []
    for text in lines[1:]:
        if text.startswith(PROMPT):
            break
        listed += text.split()
    if len(lines) == 1 or not listed:
        print("line: " + lines[-1].replace(PROMPT, "", 1).strip())
        return
    for word in listed:
        print(word)


if __name__ == "__main__":
    main()
