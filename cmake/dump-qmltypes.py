#!/usr/bin/env python3
"""Writes the plugins.qmltypes of a staged QML module with qmlplugindump.

qmlplugindump loads the module's plugin offscreen, in a scratch HOME, and
describes the plugin's types and the module's composite singletons. The
composite singletons of other modules that those documents import are
described too; they are left out, so the file names only what the module's
qmldir lists. The file is written only when the dump succeeds.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile


def module_names(qmldir):
    """The type names and the highest version the qmldir lists."""
    names = set()
    version = (1, 0)
    with open(qmldir, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) == 4 and words[0] == "singleton":
                words = words[1:]
            if len(words) == 3 and words[0] != "internal" and re.fullmatch(r"\d+\.\d+", words[1]):
                names.add(words[0])
                version = max(version, tuple(int(n) for n in words[1].split(".")))
    return names, "%d.%d" % version


def components(text):
    """Splits the dump into its header, its top-level Component blocks and its end."""
    lines = text.splitlines(keepends=True)
    start = next(i for i, line in enumerate(lines) if line.startswith("Module {"))
    end = max(i for i, line in enumerate(lines) if line.rstrip() == "}")
    blocks, current = [], None
    body = lines[start + 1:end]
    head = lines[:start + 1]
    for line in body:
        if current is None:
            if line.startswith("    Component {"):
                current = [line]
            else:
                head.append(line)
            continue
        current.append(line)
        if line.rstrip() == "    }":
            blocks.append(current)
            current = None
    if current is not None:
        raise ValueError("unterminated Component block")
    return head, blocks, lines[end:]


def foreign(block, names):
    """A composite type of another module."""
    text = "".join(block)
    if "isComposite: true" not in text:
        return False
    exports = re.search(r'exports: \[(.*)\]', text)
    if not exports:
        return False
    exported = {re.sub(r"^.*/", "", e.strip().strip('"')).split(" ")[0] for e in exports.group(1).split(",")}
    return not (exported & names)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qmlplugindump", required=True)
    parser.add_argument("--import-path", required=True)
    parser.add_argument("--qmldir", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--preload", default="", help="libraries to preload (sanitizer run-times)")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("uri")
    args = parser.parse_args()
    args.import_path = os.path.abspath(args.import_path)

    names, version = module_names(args.qmldir)
    with tempfile.TemporaryDirectory(prefix="qmltypes.") as scratch:
        env = dict(os.environ)
        for var in ("HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(scratch, var.lower())
            os.mkdir(path, 0o700)
            env[var] = path
        env.update(QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software", QML2_IMPORT_PATH=args.import_path)
        if args.preload:
            env["LD_PRELOAD"] = args.preload
            env["ASAN_OPTIONS"] = "detect_leaks=0:halt_on_error=1"
            env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        dependencies = os.path.join(scratch, "dependencies.json")
        with open(dependencies, "w", encoding="utf-8") as f:
            # The plugin's types need Qt Quick only; without this list the
            # tool would scan the documents and try to load every import,
            # including the programs' own module.
            f.write('[{"name": "QtQuick", "type": "module", "version": "2.0"}]\n')
        command = [args.qmlplugindump, "-dependencies", dependencies, args.uri, version, args.import_path]
        try:
            run = subprocess.run(command, env=env, cwd=scratch, capture_output=True, text=True,
                                 timeout=args.timeout)
        except subprocess.TimeoutExpired:
            sys.exit("qmlplugindump %s: no answer within %d s" % (args.uri, args.timeout))
    if run.returncode != 0 or "Module {" not in run.stdout:
        sys.stderr.write(run.stderr)
        sys.exit("qmlplugindump %s failed (exit code %d)" % (args.uri, run.returncode))

    head, blocks, tail = components(run.stdout)
    kept = [b for b in blocks if not foreign(b, names)]
    text = "".join(head) + "".join("".join(b) for b in kept) + "".join(tail)
    # The command line the tool records names the scratch folder: name the module only.
    text = re.sub(r"^// 'qmlplugindump .*'$", "// 'qmlplugindump %s %s'" % (args.uri, version), text, flags=re.M)
    partial = args.output + ".part"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(partial, args.output)


if __name__ == "__main__":
    main()
