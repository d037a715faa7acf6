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

    def write(self, text, name="level1.json"):
        with open(os.path.join(self.dir, "levels", name), "w") as f:
            f.write(text)

    def assert_refused(self, run, message, name="level1.json"):
        self.assertEqual(run.returncode, 1, message)
        self.assertNotIn("Traceback", run.stderr)
        self.assertIn(f"make-levels: {os.path.join(self.dir, 'levels', name)}: {message}", run.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "scenes")), "nothing is written")

    def test_a_bad_description_names_the_file_and_the_field(self):
        def gem0(**kw):
            return lambda d: d["gems"][0].update(kw)

        def scenery(**kw):
            return lambda d: d["scenery"].update(kw)

        def path_point(value):
            return lambda d: d["path"][2].__setitem__(0, value)

        cases = [
            # the level as a whole
            (lambda d: d.update(gates=d["gates"][:1]), "gates: a level has 2 to 5 gate groups, not 1"),
            (lambda d: d["gems"].append({"row": [20, 30], "x": 3.5}), "gems/7/x: expected an offset from -2.75 to 2.75"),
            (lambda d: d["gems"].append({"arc": [20, 30], "x": [0, 2], "bulge": 2}), "gems/7: gem at distance 26.0 lies outside the corridor"),
            (lambda d: d.update(gems=d["gems"][:2]), "gems: a level has 150 to 400 gems"),
            (lambda d: d.update(path=[[0, 0], [0, 400], [0, 800], [0, 1200]]), "path: the level would take"),
            (lambda d: d.update(path=[[0, 0]] * 6), "path: the level would take"),
            (lambda d: d.pop("path"), "path: missing"),
            (lambda d: d.update(colour="red"), "colour: unknown field"),
            # order
            (lambda d: d.update(order="2"), 'order: expected a whole number from 1 to 10000, not "2"'),
            (lambda d: d.update(order=None), "order: expected a whole number from 1 to 10000, not null"),
            (lambda d: d.update(order=True), "order: expected a whole number"),
            # the path's points
            (path_point(float("nan")), "path/2/0: expected a number from -5000 to 5000, not NaN"),
            (path_point(float("inf")), "path/2/0: expected a number from -5000 to 5000, not Infinity"),
            (path_point("x"), 'path/2/0: expected a number from -5000 to 5000, not "x"'),
            (path_point(10 ** 400), "path/2/0: expected a number"),
            (lambda d: d["path"].__setitem__(1, [1, 2, 3]), "path/1: expected a list of 2 numbers, not 3 of them"),
            (lambda d: d.update(path=[[0, z] for z in range(1000)]), "path: expected a list of 4 to 200 control points [x, z], not 1000 of them"),
            (lambda d: d.update(path="north"), 'path: expected a list of 4 to 200 control points [x, z], not "north"'),
            # gem lines
            (gem0(step=1e-9), "gems/0/step: this line would hold 60000000001 gems; a level has at most 400"),
            (gem0(step=0), "gems/0/step: expected a distance above 0, not 0"),
            (gem0(step="2"), "gems/0/step: expected a distance above 0"),
            (gem0(arc=[10, 20]), 'gems/0: expected exactly one of "row", "arc", "wave"'),
            (gem0(row=[75, 15]), "gems/0/row: the first distance must be below the second"),
            (gem0(row=[15, 600]), "gems/0: distances must lie in [0, 526]"),
            (gem0(speed=3), "gems/0/speed: unknown field"),
            (lambda d: d["gems"][3].update(turns=float("nan")), "gems/3/turns: expected a number"),
            (lambda d: d["gems"].__setitem__(0, 5), "gems/0: expected an object, not 5"),
            # gates, phrases, pieces
            (lambda d: d["gates"][0].update(words=["LOVE"]), "gates/0/words: expected a list of 2 to 3 words"),
            (lambda d: d["gates"][0].update(words=["LOVE", 7]), "gates/0/words/1: expected a text"),
            (lambda d: d["gates"][1].pop("at"), "gates/1/at: missing"),
            (lambda d: d["gates"][1].update(at=1e400), "gates/1/at: expected a distance from 0 to 100000, not Infinity"),
            (lambda d: d["gates"][1].update(at=5), "gates/1/at: must lie in [20, 500]"),
            (lambda d: d.update(phrases=["", "b"]), "phrases/0: expected a text"),
            (lambda d: d["pieces"][0].update(x="left"), 'pieces/0/x: expected an offset from -2.75 to 2.75, not "left"'),
            (lambda d: d["pieces"][0].update(at=520), "pieces/0/at: must lie in [0, 508], before the doors"),
            (lambda d: d.update(pieces=[]), "pieces: expected a list of 1 to 100 fortune pieces"),
            # cards
            (lambda d: d.update(cards="1"), 'cards: expected a card set from 1 to 4, not "1"'),
            (lambda d: d.update(cards=1.5), "cards: expected a card set from 1 to 4, not 1.5"),
            (lambda d: d.update(cards=5), "cards: expected a card set from 1 to 4, not 5"),
            # scenery
            (scenery(seed="x"), 'scenery/seed: expected a whole number from 0 to 9223372036854775807, not "x"'),
            (scenery(seed=-1), "scenery/seed: expected a whole number"),
            (scenery(water="#zzzzzz"), 'scenery/water: expected a colour "#rrggbb" or "#rrggbbaa", not "#zzzzzz"'),
            (scenery(banks="green"), "scenery/banks: expected a colour"),
            (scenery(fog=True), "scenery/fog: unknown field"),
            (scenery(props={"tree": 3, "bush": 4}), "scenery/props/bush: unknown field (known: rock, tree)"),
            (scenery(props={"tree": -3}), "scenery/props/tree: expected a whole number from 0 to 500, not -3"),
            (scenery(props={"tree": 10_000_000}), "scenery/props/tree: expected a whole number from 0 to 500"),
            (scenery(props={"rock": 2.5}), "scenery/props/rock: expected a whole number"),
        ]
        with open(os.path.join(self.dir, "levels", "level1.json")) as f:
            original = f.read()
        for change, message in cases:
            with self.subTest(message):
                self.write(original)
                self.edit(change)
                self.assert_refused(self.run_tool(), message)

    def test_a_file_that_is_not_a_description_is_refused_with_the_reason(self):
        cases = [
            ("[1, 2]", "description: expected an object, not [1, 2]"),
            ('{"name": "a", "name": "b"}', 'the field "name" is given twice in one object'),
            ("{", "1:2: Expecting property name"),
            ("[" * 100000, "nested too deeply"),
        ]
        for text, message in cases:
            with self.subTest(message):
                self.write(text)
                run = self.run_tool()
                self.assertEqual(run.returncode, 1)
                self.assertNotIn("Traceback", run.stderr)
                self.assertIn(message, run.stderr)
        os.remove(os.path.join(self.dir, "levels", "level1.json"))
        os.mkdir(os.path.join(self.dir, "levels", "level1.json"))
        self.assert_refused(self.run_tool(), "not a regular file")
        os.rmdir(os.path.join(self.dir, "levels", "level1.json"))
        with open(os.path.join(self.dir, "levels", "level1.json"), "wb") as f:
            f.write(b"{\"name\": \"\xff\"}")
        self.assert_refused(self.run_tool(), "not UTF-8 text")

    def test_two_levels_with_one_order_are_refused(self):
        shutil.copy(os.path.join(ROOT, "assets", "levels", "level1.json"), os.path.join(self.dir, "levels", "level9.json"))
        self.assert_refused(self.run_tool(), "order: 1 is also the order of level1.json", "level9.json")


if __name__ == "__main__":
    unittest.main()
