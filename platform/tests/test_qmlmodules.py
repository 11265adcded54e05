"""The QML modules as the staged tree and an installed tree hold them.

Each module folder holds what its qmldir lists (with the ahead-of-time cache
of every document and script), never test folders, ctest output or build
files; a module with a plugin describes the plugin's types for tools in the
plugins.qmltypes its qmldir names.
"""

import os
import re
import subprocess
import tempfile
import unittest

BINARY_DIR = os.environ["TESYRA_BINARY_DIR"]
STAGE_QML = os.path.join(BINARY_DIR, "stage", "qml")
CMAKE = os.environ.get("TESYRA_CMAKE", "cmake")
QMLLINT = os.environ.get("TESYRA_QMLLINT", "qmllint")

# The types the Tesyra.Gui plugin registers, and the module's own singleton.
GUI_TYPES = {"StrokeCanvas", "EditorSupport", "WebEngineCheck", "ContentSupport", "Style"}


def qmldir_entries(path):
    """(module name, listed files, typeinfo file or None, plugin name or None)."""
    module, files, typeinfo, plugin = None, [], None, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "module":
                module = words[1]
            elif words[0] == "typeinfo":
                typeinfo = words[1]
            elif words[0] == "plugin":
                plugin = words[1]
            elif re.search(r"\.(qml|js)$", words[-1]):
                files.append(words[-1])
    return module, files, typeinfo, plugin


def module_dirs(root):
    return sorted(d for d, _, names in os.walk(root) if "qmldir" in names)


def all_files(root):
    return sorted(os.path.relpath(os.path.join(d, n), root) for d, _, names in os.walk(root) for n in names)


class QmlTreeChecks:
    """Checks shared by the staged and the installed tree (root: its qml/ folder)."""

    root = None

    def test_modules_are_the_expected_ones(self):
        modules = {qmldir_entries(os.path.join(d, "qmldir"))[0] for d in module_dirs(self.root)}
        self.assertEqual(modules, {"Fluid.Core", "Fluid.Controls", "Tesyra.Gui"})

    def test_every_listed_document_is_there_with_its_cache(self):
        for folder in module_dirs(self.root):
            module, files, _, _ = qmldir_entries(os.path.join(folder, "qmldir"))
            with self.subTest(module=module):
                self.assertEqual(module.replace(".", "/"), os.path.relpath(folder, self.root))
                self.assertTrue(files)
                for name in files:
                    self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
                    self.assertTrue(os.path.isfile(os.path.join(folder, name + "c")), name + "c")

    def test_gui_plugin_and_type_description(self):
        folder = os.path.join(self.root, "Tesyra", "Gui")
        _, _, typeinfo, plugin = qmldir_entries(os.path.join(folder, "qmldir"))
        self.assertEqual(typeinfo, "plugins.qmltypes")
        self.assertTrue(os.path.isfile(os.path.join(folder, "lib%s.so" % plugin)))
        path = os.path.join(folder, typeinfo)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith("import QtQuick.tooling"), text[:200])
        self.assertFalse(BINARY_DIR in text, "the description names the build folder")
        exported = set(re.findall(r'exports: \["(?:Tesyra\.Gui/)?(\w+) \d+\.\d+"\]', text))
        # The plugin's types and the module's singleton; not the Fluid
        # singleton that the module's documents import.
        self.assertEqual(exported, GUI_TYPES)
        with tempfile.TemporaryDirectory() as scratch:
            # qmllint checks files by their extension.
            copy = os.path.join(scratch, "plugins.qml")
            with open(copy, "w", encoding="utf-8") as f:
                f.write(text)
            run = subprocess.run([QMLLINT, copy], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


class StagedTree(QmlTreeChecks, unittest.TestCase):
    root = STAGE_QML


class InstalledTree(QmlTreeChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        prefix = os.path.join(cls.scratch.name, "prefix")
        run = subprocess.run([CMAKE, "--install", BINARY_DIR, "--prefix", prefix],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + run.stdout + run.stderr)
        cls.prefix = prefix
        cls.root = os.path.join(prefix, "qml")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    # Checked on the installed tree: a build folder's staged tree may still
    # hold files that an older build staged.
    def test_no_tests_ctest_output_or_build_files(self):
        files = all_files(self.root)
        self.assertIn(os.path.join("Fluid", "Controls", "icons", "search.svg"), files)
        for path in files:
            with self.subTest(path=path):
                parts = path.split(os.sep)
                self.assertFalse({"tests", "Testing", "Temporary", "plugin"} & set(parts[:-1]), path)
                self.assertNotIn(parts[-1], {"CMakeLists.txt", "LastTest.log", "CTestCostData.txt"})
                self.assertIsNone(re.search(r"\.(cpp|h|o)$", parts[-1]), path)

    def test_plugin_finds_the_installed_libraries(self):
        plugin = os.path.join(self.root, "Tesyra", "Gui", "libtesyraguiplugin.so")
        run = subprocess.run(["readelf", "-d", plugin], capture_output=True, text=True, check=True)
        self.assertRegex(run.stdout, r"R(UN)?PATH.*\[\$ORIGIN/\.\./\.\./\.\./lib\]")
        self.assertNotIn(BINARY_DIR, run.stdout)
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "lib", "libtesyra_gui.so")))


if __name__ == "__main__":
    unittest.main()
