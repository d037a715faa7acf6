"""Random bad level descriptions against the level tool's reader and level builder, in process.

Each case is one of the committed descriptions with a few random changes (a field replaced by a
value of another type or range, removed, added, or the file's text cut or its bytes flipped).
Whatever the change, the tool either refuses the description with its own error (a
DescriptionError, or the JSON reader's for text that is not JSON) or builds a level whose scene
is plain JSON (no NaN or infinity) with its gems in range, within a few seconds.

    make_levels_fuzz.py [--cases N | --seconds S] [--seed N] [--artifacts DIR]

Prints the cases run and the findings; exit 1 when there was a finding (each saved in DIR).
"""
import argparse
import copy
import glob
import importlib.machinery
import importlib.util
import json
import os
import random
import signal
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CASE_SECONDS = 10  # a case that takes longer is a hang


def load_tool():
    loader = importlib.machinery.SourceFileLoader("make_levels", os.path.join(ROOT, "scripts", "make-levels"))
    module_spec = importlib.util.spec_from_loader("make_levels", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


ODD_VALUES = [None, True, False, 0, -1, 1, 2, 3, 4, 5, 1.5, -0.0, 1e-9, 1e9, 10 ** 30, -10 ** 30, 1e308,
              float("nan"), float("inf"), float("-inf"), "", "x", "1", "#zzzzzz", "#ffffff", "#ffffff00",
              [], [1], [1, 2], [1, 2, 3], ["a", "b"], [[0, 0]] * 5, {}, {"tree": 10 ** 7}, {"x": 1}]


def places(value, path=()):
    """Every (container, key) in a description, for changing or removing one field."""
    if isinstance(value, dict):
        for k, v in value.items():
            yield value, k
            yield from places(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield value, i
            yield from places(v, path + (i,))


def odd_value(rng, old):
    roll = rng.random()
    if roll < 0.5:
        return copy.deepcopy(rng.choice(ODD_VALUES))
    if isinstance(old, (int, float)) and not isinstance(old, bool):
        return old * rng.choice([-1, 0, 0.5, 2, 10, 1000, 1e-6, 1e6])
    if isinstance(old, list) and old:
        return old * rng.choice([0, 2, 50])
    return rng.choice(["LOVE", 7, {"row": [0, 1]}, [0.1] * 3])


def mutate(rng, desc):
    for _ in range(rng.randint(1, 3)):
        spots = list(places(desc))
        if not spots:
            break
        container, key = rng.choice(spots)
        action = rng.random()
        if action < 0.6:
            container[key] = odd_value(rng, container[key])
        elif action < 0.8:
            del container[key]
        elif isinstance(container, dict):
            container[rng.choice(["extra", "step", "x", "bulge", "turns", "phase", "seed", "road"])] = \
                copy.deepcopy(rng.choice(ODD_VALUES))
        else:
            container.insert(key, copy.deepcopy(container[key]))
    return desc


def mutate_text(rng, text):
    data = bytearray(text.encode("utf-8"))
    if rng.random() < 0.5:
        del data[rng.randrange(len(data)):]
    for _ in range(rng.randint(1, 4)):
        if data:
            data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data)


class Hang(Exception):
    pass


def on_alarm(signum, frame):
    raise Hang()


def run_case(tool, raw):
    """None when the tool behaved; otherwise what went wrong."""
    try:
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            return None  # read_text refuses these before the reader sees them
        desc = tool.read_description(text)
        scene, summary = tool.level_scene(desc, "fuzzed")
        json.dumps(scene, allow_nan=False)
        if not 150 <= summary["gems"] <= tool.MAX_GEMS:
            return f"built a level with {summary['gems']} gems"
    except (tool.DescriptionError, json.JSONDecodeError):
        return None
    except Hang:
        return f"took over {CASE_SECONDS} s"
    except Exception as e:  # the finding: anything else escapes the tool as a traceback
        return f"{type(e).__name__}: {e}"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cases", type=int, default=300)
    ap.add_argument("--seconds", type=float, default=0, help="run for this long instead of --cases")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--artifacts", default=None, help="where findings are saved (default: not saved)")
    args = ap.parse_args()
    tool = load_tool()
    bases = []
    for file in sorted(glob.glob(os.path.join(ROOT, "assets", "levels", "*.json"))):
        with open(file, encoding="utf-8") as h:
            bases.append(json.load(h))
    rng = random.Random(args.seed)
    signal.signal(signal.SIGALRM, on_alarm)
    end = time.monotonic() + args.seconds
    cases = 0
    findings = []
    while (time.monotonic() < end) if args.seconds else (cases < args.cases):
        base = copy.deepcopy(rng.choice(bases))
        if rng.random() < 0.8:
            raw = json.dumps(mutate(rng, base)).encode("utf-8")
        else:
            raw = mutate_text(rng, json.dumps(base, indent=1))
        signal.alarm(CASE_SECONDS)
        problem = run_case(tool, raw)
        signal.alarm(0)
        cases += 1
        if problem:
            findings.append(problem)
            print(f"finding {len(findings)}: {problem}", file=sys.stderr)
            if args.artifacts:
                os.makedirs(args.artifacts, exist_ok=True)
                with open(os.path.join(args.artifacts, f"level-{len(findings)}.json"), "wb") as h:
                    h.write(raw)
    print(f"make_levels_fuzz: {cases} cases, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
