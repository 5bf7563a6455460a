#!/usr/bin/env python3
"""Runs clang-tidy over the given files, two at a time, and remembers the
files that passed.

A file is linted again only when something its result depends on changed.
The key of a result is a hash of the file as the compiler sees it after
its directives are handled (with its comments, so a NOLINT counts, and every
header it includes), its compile flags, the repository's .clang-tidy, the clang-tidy
version and the options below. Paths inside the clone count relative to it,
so that a fresh clone in another folder finds the results of this one.
Only passes are remembered: a file with a finding is linted, and fails,
every time.

  lint-tidy.py ROOT FILE...     the cache lives in $KALVO_LINT_CACHE, else
                                ~/.cache/kalvo-lint
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

# Qt's logging macros are used as streams (qCWarning(lcDb) << …), which
# leaves their variadic part empty: standard since C++20, and what Qt
# documents.
TIDY_ARGS = ["--quiet", "--warnings-as-errors=*", "--extra-arg=-Wno-gnu-zero-variadic-macro-arguments"]
# GCC's precompiled headers are no use to clang; the files are linted as
# they are written, every include spelled out.
PCH_FLAGS = re.compile(r"^-Winvalid-pch$")


def strip_pch(args):
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if PCH_FLAGS.match(a):
            continue
        if a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            skip = True
            continue
        out.append(a)
    return out


def entry_args(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def main():
    root = os.path.realpath(sys.argv[1])
    files = [os.path.realpath(f) for f in sys.argv[2:]]
    build = os.path.join(root, "build")
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        db = json.load(f)

    # The compile commands without the precompiled headers, for clang-tidy.
    lint_db_dir = os.path.join(build, "lint")
    os.makedirs(lint_db_dir, exist_ok=True)
    lint_db = []
    by_file = {}
    for e in db:
        args = strip_pch(entry_args(e))
        item = {"directory": e["directory"], "file": e["file"], "arguments": args}
        lint_db.append(item)
        by_file[os.path.realpath(os.path.join(e["directory"], e["file"]))] = item
    with open(os.path.join(lint_db_dir, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(lint_db, f)

    cache = os.environ.get("KALVO_LINT_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "kalvo-lint")
    os.makedirs(cache, exist_ok=True)

    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read()
    common = hashlib.sha256()
    for part in (version.encode(), config, json.dumps(TIDY_ARGS).encode()):
        common.update(part)
        common.update(b"\0")

    def relative(text):
        return text.replace(root.encode(), b"@ROOT@")

    def key(item):
        args = item["arguments"]
        # The same command, preprocessed to standard output: directives only
        # (every include spelled out, conditions decided, macros defined but
        # not expanded, comments kept), which is ten times quicker than a
        # full preprocessing and changes whenever that would.
        pre = []
        skip = False
        for i, a in enumerate(args):
            if skip:
                skip = False
                continue
            if a in ("-o", "-MT", "-MF", "-MQ"):
                skip = True
                continue
            if a in ("-c", "-MD", "-MMD"):
                continue
            pre.append(a)
        pre[1:1] = ["-E", "-fdirectives-only"]
        run = subprocess.run(pre, cwd=item["directory"], capture_output=True)
        if run.returncode != 0:
            return None  # clang-tidy will say what is wrong
        h = common.copy()
        h.update(relative(" ".join(args).encode()))
        h.update(b"\0")
        h.update(relative(run.stdout))
        return h.hexdigest()

    def lint(path):
        item = by_file.get(path)
        if item is None:
            return path, False, "%s: not in build/compile_commands.json\n" % path, False
        k = key(item)
        if k is not None and os.path.exists(os.path.join(cache, k)):
            return path, True, "", True
        run = subprocess.run(["clang-tidy", "-p", lint_db_dir] + TIDY_ARGS + [path], capture_output=True, text=True)
        out = run.stdout + "".join(
            line for line in run.stderr.splitlines(keepends=True) if not re.search(r" warnings? generated\.$", line))
        ok = run.returncode == 0 and not run.stdout.strip()
        if ok and k is not None:
            with open(os.path.join(cache, k), "w", encoding="utf-8") as f:
                f.write(os.path.relpath(path, root) + "\n")
        return path, ok, out, False

    failed = 0
    cached = 0
    jobs = max(1, min(2, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for path, ok, out, hit in pool.map(lint, files):
            if out:
                sys.stderr.write(out)
            if hit:
                cached += 1
            if not ok:
                failed += 1
                print("Lint failed: " + os.path.relpath(path, root), file=sys.stderr)
    print("Lint: %d files, %d unchanged since they passed, %d failed" % (len(files), cached, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
