#!/usr/bin/env python3
"""The layer checker against tests/fixtures/layercheck: a planted upward include and an upward
CMake link fail, named by file and line; the listed known violation passes; once the planted
edges go, the tree passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECKER = os.path.join(TOP, "tools", "layercheck", "check_layers.py")
FIXTURE = os.path.join(TOP, "tests", "fixtures", "layercheck")


def run(root):
    p = subprocess.run([sys.executable, CHECKER, "--root", root,
                        "--layers", os.path.join(root, "layers.txt"),
                        "--known", os.path.join(root, "known-violations.txt")],
                       capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="layercheck-")
        self.root = os.path.join(self.tmp, "tree")
        shutil.copytree(FIXTURE, self.root)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_planted_upward_include_fails_with_file_and_line(self):
        rc, out = run(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn('app/base/Planted.cpp:5: base may not include "widgets/Button.h"', out)
        self.assertIn("app/widgets/CMakeLists.txt:1: widgets may not link shell", out)
        # The listed violation passes, and downward includes are never reported.
        self.assertNotIn("Button.cpp", out)
        self.assertNotIn("Window.h:", out)

    def test_tree_passes_once_planted_edges_go(self):
        os.remove(os.path.join(self.root, "app", "base", "Planted.cpp"))
        with open(os.path.join(self.root, "app", "widgets", "CMakeLists.txt"), "w") as f:
            f.write("bv_app_module(widgets DEPS bvapp_base)\n")
        rc, out = run(self.root)
        self.assertEqual(rc, 0, out)

    def test_new_include_in_a_file_with_a_known_violation_still_fails(self):
        with open(os.path.join(self.root, "app", "widgets", "Button.h"), "a") as f:
            f.write('#include "shell/Window.h"\n')
        rc, out = run(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn('app/widgets/Button.h:4: widgets may not include "shell/Window.h"', out)

    def test_module_missing_from_the_table_fails(self):
        os.makedirs(os.path.join(self.root, "app", "extra"))
        rc, out = run(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn("app/extra: no line for module 'extra'", out)


if __name__ == "__main__":
    unittest.main()
