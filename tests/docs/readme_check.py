#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The README is true of the tree: every command it shows exists (a script of
# the tree, one of the two programs, a man page the package ships, or a tool
# on PATH), every option given to a program or script is one it takes, every
# -D names a build setting, and an option named on its own is one of the
# programs' or scripts', or one of Qt's that both programs refuse.
# Usage: readme_check.py README SOURCE_DIR KALVERO KALVERO_RAZRED
import os
import re
import shlex
import shutil
import subprocess
import sys

readme, source, quiz, razred = sys.argv[1:5]
programs = {"kalvero": quiz, "kalvero-razred": razred}
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
failures = []


def run(program, *arguments):
    return subprocess.run([program, *arguments], env=env, capture_output=True, text=True, timeout=30)


# The options each program takes, from its own --help.
known = {}
for name, path in programs.items():
    help_text = run(path, "--help").stdout
    known[name] = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-[a-z])\b", help_text))
    known[name].add("--")


def refused_by_both(option):
    return all(run(path, option).returncode == 2 for path in programs.values())


cache_settings = set()
for folder, _, files in os.walk(source):
    if "/build" in folder[len(source):] or "/." in folder[len(source):]:
        continue
    for file in files:
        if file == "CMakeLists.txt" or file.endswith(".cmake"):
            with open(os.path.join(folder, file), encoding="utf-8") as f:
                text = f.read()
            cache_settings |= set(re.findall(r"option\((\w+)", text))
            cache_settings |= set(re.findall(r"set\((\w+)[^)]*\bCACHE\b", text))
cache_settings |= {"BUILD_TESTING", "CMAKE_BUILD_TYPE", "CMAKE_INSTALL_PREFIX"}

with open(readme, encoding="utf-8") as f:
    text = f.read()

# Command lines: every line of a sh block, and inline code that starts with a
# command word.
commands = []
for block in re.findall(r"```sh\n(.*?)```", text, re.S):
    commands += [line for line in block.splitlines() if line.strip()]
command_words = {"kalvero", "kalvero-razred", "man", "cmake", "cpack", "apt-get", "install", "chgrp", "chmod"}
spans = re.findall(r"`([^`\n]+)`", re.sub(r"```.*?```", "", text, flags=re.S))
standalone_options = []
for span in spans:
    first = span.split()[0]
    if first in command_words or first.startswith("scripts/") or re.match(r"build[^/ ]*/\S", first):
        commands.append(span)
    elif re.fullmatch(r"-{1,2}[a-z][\w-]*(=\S*)?( [A-Z]+)?", span):
        standalone_options.append(span.split()[0].split("=")[0])


def check(words):
    words = [w for w in words if not re.fullmatch(r"[A-Z_]+=.*", w)] if words else words
    if not words:
        return
    first, rest = words[0], words[1:]
    name = os.path.basename(first)
    if first.startswith("scripts/"):
        path = os.path.join(source, first)
        if not os.access(path, os.X_OK):
            failures.append(f"{first}: no such script in the tree")
            return
        with open(path, encoding="utf-8") as f:
            script = f.read()
        for word in rest:
            if word.startswith("-D"):
                setting = word[2:].split("=")[0]
                if setting not in cache_settings:
                    failures.append(f"{' '.join(words)}: {setting} is no build setting")
            elif word.startswith("-") and word not in script:
                failures.append(f"{' '.join(words)}: {first} takes no {word}")
    elif name in programs and (first == name or re.match(r"build[^/ ]*/(app|classview)/", first)):
        for word in rest:
            option = word.split("=")[0]
            if option.startswith("-") and option not in known[name]:
                failures.append(f"{' '.join(words)}: {name} takes no {option}")
    elif first == "man":
        for page in rest:
            if not os.path.exists(os.path.join(source, "packaging", page + ".1")):
                failures.append(f"man {page}: the package ships no such page")
    elif first == "cd":
        return
    elif shutil.which(first) is None:
        failures.append(f"{' '.join(words)}: {first} is not installed by scripts/install-deps.sh --test")
    elif first == "cmake":
        for word in rest:
            if word.startswith("-D") and word[2:].split("=")[0] not in cache_settings:
                failures.append(f"{' '.join(words)}: {word} is no build setting")


for command in commands:
    command = re.sub(r"\s+#.*$", "", command).strip()
    try:
        words = shlex.split(command, comments=False)
    except ValueError:
        failures.append(f"{command}: not a shell command")
        continue
    # Split at ; && | and the parentheses of a subshell.
    part = []
    for word in words + [";"]:
        word = word.strip("()")
        if word in (";", "&&", "|", "||"):
            check(part)
            part = []
        elif word.endswith(";"):
            part.append(word[:-1])
            check(part)
            part = []
        elif word:
            part.append(word)

# Qt's own options, which the README names as refused.
qt_options = {"-platform", "-style", "-qmljsdebugger", "-display", "-geometry", "-reverse"}
scripts_text = ""
for file in os.listdir(os.path.join(source, "scripts")):
    with open(os.path.join(source, "scripts", file), encoding="utf-8") as f:
        scripts_text += f.read()
for option in standalone_options:
    if option in qt_options:
        if not refused_by_both(option):
            failures.append(f"{option}: Qt's option is not refused by both programs")
    elif not any(option in options for options in known.values()) and f"{option})" not in scripts_text:
        failures.append(f"{option}: neither program nor any script takes it")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(commands)} commands and {len(standalone_options)} options checked")
sys.exit(1 if failures else 0)
