"""The level tool: it writes what the descriptions say, the same every time, and refuses a bad
description with the file and the field."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "scripts", "make-levels")


class MakeLevelsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "levels"))
        shutil.copy(os.path.join(ROOT, "assets", "levels", "level1.json"), os.path.join(self.dir, "levels"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL, "--assets", self.dir, *args], capture_output=True, text=True)

    def edit(self, change):
        file = os.path.join(self.dir, "levels", "level1.json")
        with open(file) as f:
            desc = json.load(f)
        change(desc)
        with open(file, "w") as f:
            json.dump(desc, f)

    def test_writes_the_level_and_its_prefabs_and_a_second_run_changes_nothing(self):
        first = self.run_tool()
        self.assertEqual(first.returncode, 0, first.stderr)
        with open(os.path.join(self.dir, "scenes", "level1.json")) as f:
            scene = json.load(f)
        gems = next(o for o in scene["objects"] if o.get("name") == "Gems")["children"]
        self.assertTrue(150 <= len(gems) <= 400)
        with open(os.path.join(self.dir, "build.json")) as f:
            self.assertEqual(json.load(f)["scenes"], ["scenes/boot.json", "scenes/level1.json"])
        self.assertEqual(self.run_tool("--check").returncode, 0)

    def test_a_bad_description_names_the_file_and_the_field(self):
        cases = [
            (lambda d: d.update(gates=d["gates"][:1]), "gates: a level has 2 to 5 gate groups, not 1"),
            (lambda d: d["gems"].append({"row": [20, 30], "x": 3.5}), "gems/7: gem at distance 20.0 lies outside"),
            (lambda d: d.update(gems=d["gems"][:2]), "gems: a level has 150 to 400 gems"),
            (lambda d: d.update(path=[[0, 0], [0, 400], [0, 800], [0, 1200]]), "path: the level would take"),
            (lambda d: d.pop("path"), "missing 'path'"),
        ]
        with open(os.path.join(self.dir, "levels", "level1.json")) as f:
            original = f.read()
        for change, message in cases:
            with open(os.path.join(self.dir, "levels", "level1.json"), "w") as f:
                f.write(original)
            self.edit(change)
            run = self.run_tool()
            self.assertEqual(run.returncode, 1, message)
            self.assertIn("level1.json: " + message, run.stderr)
            self.assertFalse(os.path.exists(os.path.join(self.dir, "scenes")), "nothing is written")


if __name__ == "__main__":
    unittest.main()
