"""scripts/run.sh on a made-up built tree: the programs and the demo tool are
small scripts, cmake is a stand-in on PATH, the web service stand-in is the
real one. Without a display the script says how to start one and starts
nothing; with any way of showing a window it runs the program.
"""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.environ["TESYRA_SOURCE_DIR"]
RUN = os.path.join(SOURCE_DIR, "scripts", "run.sh")
SEED = os.path.join(SOURCE_DIR, "platform", "webservice", "seed.json")

PROGRAM = """#!/bin/sh
echo "program started DISPLAY=${DISPLAY:-} WAYLAND_DISPLAY=${WAYLAND_DISPLAY:-} QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-}"
"""

DEMO_TOOL = """#!/bin/sh
case $1 in
    seed) cp "%s" "$2" ;;
    defaults) : > "$2" ;;
    home) mkdir -p "$2/.tesyra/backup/default" && : > "$2/.tesyra/backup/default/tesyra.dat" ;;
esac
""" % SEED


def write_script(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class RunScript(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.build = os.path.join(self.folder, "build")
        stage = os.path.join(self.build, "stage")
        for sub in ("resources", "qml", "conf", "data"):
            os.makedirs(os.path.join(stage, sub))
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as f:
            f.write("# made up\n")
        with open(os.path.join(stage, "conf", "tesyra.json"), "w") as f:
            f.write("{}\n")
        with open(os.path.join(stage, "data", "tesyra_default.dat"), "w") as f:
            f.write("\n")
        for target in ("tesyra", "tesyra-designer"):
            write_script(os.path.join(stage, "bin", target), PROGRAM)
        write_script(os.path.join(self.build, "bin", "tesyra-demo"), DEMO_TOOL)
        tools = os.path.join(self.folder, "tools")
        write_script(os.path.join(tools, "cmake"), "#!/bin/sh\nexit 0\n")
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(RUN_BUILD_DIR=self.build, PATH=tools + os.pathsep + os.environ.get("PATH", ""))

    def run_script(self, arguments, **variables):
        env = dict(self.env, **variables)
        return subprocess.run(["bash", RUN, *arguments], env=env, capture_output=True, text=True, timeout=120,
                              stdin=subprocess.DEVNULL)

    def test_without_a_display_nothing_starts(self):
        cases = [
            {"arguments": [], "again": "DISPLAY=:99 scripts/run.sh\n", "program": "learner"},
            {"arguments": ["designer"], "again": "DISPLAY=:99 scripts/run.sh designer\n", "program": "designer"},
            # Empty variables are no display either.
            {"arguments": [], "again": "DISPLAY=:99 scripts/run.sh\n", "program": "learner",
             "variables": {"DISPLAY": "", "WAYLAND_DISPLAY": "", "QT_QPA_PLATFORM": ""}},
        ]
        for case in cases:
            with self.subTest(arguments=case["arguments"], variables=case.get("variables")):
                done = self.run_script(case["arguments"], **case.get("variables", {}))
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn("no display is set", done.stderr)
                self.assertIn("the %s needs one" % case["program"], done.stderr)
                self.assertIn("Xvfb :99 -screen 0 1280x800x24 &\n", done.stderr)
                self.assertIn(case["again"], done.stderr)
                self.assertNotIn("program started", done.stdout)
                # Neither the build, the demo home nor the service was begun.
                self.assertEqual(done.stdout, "")
                self.assertFalse(os.path.exists(os.path.join(self.build, "demo")))
                self.assertFalse(os.path.exists(os.path.join(self.build, "run-python3")))

    def test_a_display_of_any_kind_runs_the_program(self):
        cases = [
            ({"DISPLAY": ":57"}, "DISPLAY=:57 "),
            ({"WAYLAND_DISPLAY": "wayland-3"}, "WAYLAND_DISPLAY=wayland-3 "),
            ({"QT_QPA_PLATFORM": "offscreen"}, "QT_QPA_PLATFORM=offscreen"),
            ({"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":58"}, "QT_QPA_PLATFORM=xcb"),
        ]
        for variables, shown in cases:
            for arguments in ([], ["designer"]):
                with self.subTest(variables=variables, arguments=arguments):
                    done = self.run_script(arguments, **variables)
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                    self.assertNotIn("no display", done.stderr)
                    self.assertIn("content web service stand-in at http://127.0.0.1:", done.stdout)
                    started = [line for line in done.stdout.splitlines() if line.startswith("program started")]
                    self.assertEqual(len(started), 1, done.stdout)
                    self.assertIn(shown, started[0])


if __name__ == "__main__":
    unittest.main()
