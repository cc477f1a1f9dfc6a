#!/usr/bin/env python3
"""The layer checker against tests/fixtures/layercheck: a planted upward include and an upward
CMake link fail, named by file and line; the listed known violation passes; once the planted
edges go, the tree passes. Plants in either include form, in the device libraries and in the
links CMake made (the configure-time check) fail too."""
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


def run(root, *extra):
    p = subprocess.run([sys.executable, CHECKER, "--root", root,
                        "--layers", os.path.join(root, "layers.txt"),
                        "--known", os.path.join(root, "known-violations.txt"), *extra],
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
        self.assertIn("app/widgets/CMakeLists.txt:1: bvapp_widgets (widgets) may not link bvapp_shell (shell)", out)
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

    def clean(self):
        os.remove(os.path.join(self.root, "app", "base", "Planted.cpp"))
        with open(os.path.join(self.root, "app", "widgets", "CMakeLists.txt"), "w") as f:
            f.write("bv_app_module(widgets DEPS bvapp_base)\n")

    def plant(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def test_planted_includes_of_either_form_fail(self):
        cases = [
            # (file, include line, expected report)
            ("app/widgets/Angle.cpp", "#include <shell/Window.h>",
             'app/widgets/Angle.cpp:1: widgets may not include "shell/Window.h" (module shell)'),
            ("sdk/BvPlay/Reach.cpp", '#include "BvNet/Net.h"',
             'sdk/BvPlay/Reach.cpp:1: sdk/BvPlay may not include "BvNet/Net.h" (module sdk/BvNet)'),
            ("sdk/BvNet/Reach.cpp", "#include <BvPlay/Play.h>",
             'sdk/BvNet/Reach.cpp:1: sdk/BvNet may not include "BvPlay/Play.h" (module sdk/BvPlay)'),
            ("sdk/Common/Reach.cpp", '#include "BvPlay/Play.h"',
             'sdk/Common/Reach.cpp:1: sdk/Common may not include "BvPlay/Play.h" (module sdk/BvPlay)'),
            ("app/base/Reach.cpp", '#include "common/Support.h"',
             'app/base/Reach.cpp:1: base may not include "common/Support.h" (module tests/common)'),
        ]
        self.clean()
        self.plant("tests/common/Support.h", "#pragma once\n")
        rc, out = run(self.root)
        self.assertEqual(rc, 0, out)
        for rel, line, expected in cases:
            with self.subTest(rel=rel):
                self.plant(rel, line + "\n")
                rc, out = run(self.root)
                os.remove(os.path.join(self.root, rel))
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)
                self.assertIn("layer check: 1 violation(s)", out)

    def test_includes_outside_the_tree_and_downward_ones_pass(self):
        self.clean()
        self.plant("app/shell/Down.cpp", "#include <vector>\n#include <QWidget>\n#include <widgets/Button.h>\n"
                   "#include <BvNet/Net.h>\n")
        self.plant("tests/widgets/ButtonTest.cpp", '#include "shell/Window.h"\n#include <Common/Frame.h>\n')
        rc, out = run(self.root)
        self.assertEqual(rc, 0, out)

    def test_links_cmake_made_are_checked(self):
        links = os.path.join(self.tmp, "links.tsv")
        with open(links, "w") as f:
            f.write("app/widgets\tbvapp_widgets\tapp/base\tbvapp_base\n"
                    "sdk/BvPlay\tBvPlay\tsdk/Common\tBvCommon\n"
                    "tests/widgets\twidgets_tests\tapp/shell\tbvapp_shell\n")
        rc, out = run(self.root, "--cmake-links", links)
        self.assertEqual(rc, 0, out)
        with open(links, "a") as f:
            f.write("app/widgets\tbvapp_widgets\tapp/shell\tbvapp_shell\n"
                    "sdk/BvNet\tBvNet\tsdk/BvPlay\tBvPlay\n")
        rc, out = run(self.root, "--cmake-links", links)
        self.assertEqual(rc, 1, out)
        self.assertIn("app/widgets/CMakeLists.txt: bvapp_widgets (widgets) may not link bvapp_shell (shell)", out)
        self.assertIn("sdk/BvNet/CMakeLists.txt: BvNet (sdk/BvNet) may not link BvPlay (sdk/BvPlay)", out)

    def test_graph_names_modules_with_include_counts(self):
        rc, out = run(self.root, "--graph")
        self.assertEqual(rc, 0, out)
        self.assertIn("sdk/BvNet -> sdk/Common: 1 include(s), 0 link(s)", out)
        self.assertIn("widgets -> base: 1 include(s), 1 link(s)", out)

    def test_module_missing_from_the_table_fails(self):
        os.makedirs(os.path.join(self.root, "app", "extra"))
        self.plant("platform/render/View.h", "#pragma once\n")
        rc, out = run(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn("app/extra: no line for module 'extra'", out)
        self.assertIn("platform/render: no line for module 'platform/render'", out)


if __name__ == "__main__":
    unittest.main()
