"""Tests of the tuning tool's report and plan handling (no player needed)."""
import importlib.util
import os
import tempfile
import unittest

spec = importlib.util.spec_from_file_location("tune_levels", os.path.join(os.path.dirname(os.path.abspath(__file__)), "tune-levels.py"))
tune = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tune)


def summary(level, target, rate, seed=3, kind="collect"):
    return {"level": level, "kind": kind, "target": target, "rate": rate, "mean_moves": 17.5, "star1": 1000, "star3": 4000,
            "runs": 1000, "seed": seed}


class ReportTests(unittest.TestCase):
    def test_a_level_outside_its_tolerance_or_without_a_winning_seed_is_marked(self):
        text = tune.report_text([summary(3, 80, 74.9), summary(1, 80, 80.0), summary(2, 60, 65.0), summary(4, 50, 50.0, seed=None)])
        marks = {int(l.split()[0]): l.split()[-1] for l in text.splitlines() if l[:1].isdigit()}
        self.assertEqual(marks, {1: "ok", 2: "ok", 3: "OUT", 4: "OUT"})
        self.assertEqual([l.split()[0] for l in text.splitlines() if l[:1].isdigit()], ["1", "2", "3", "4"], "in level order")
        line = [l for l in text.splitlines() if l.startswith("1 ")][0].split()
        self.assertEqual(line[1:10], ["collect", "80", "80.0", "17.5", "1000", "2500", "4000", "1000", "3"],
                         "kind, target, measured, mean moves, the three stars (the second the midpoint), runs, seed")

    def test_a_written_report_reads_back(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "report.txt")
            with open(path, "w") as f:
                f.write(tune.report_text([summary(7, 70, 68.2), summary(8, 70, 90.0, seed=None)]))
            back = tune.read_report(path)
            self.assertEqual(sorted(back), [7, 8])
            self.assertAlmostEqual(back[7]["rate"], 68.2)
            self.assertIsNone(back[8]["seed"])


class EasingTests(unittest.TestCase):
    def test_a_level_is_eased_by_a_colour_first_then_by_its_goal_and_a_drawn_board_not_at_all(self):
        # row (goal, board, colours) -> eased (goal, colours) or None
        cases = [
            (("collect:13", "full", "6"), ("collect:13", "5")),
            (("collect:13", "full", "4"), ("collect:10", "4")),
            (("collect:5", "full", "4"), None),
            (("goalpieces:1/1/0", "9x6", "4"), ("goalpieces:0/1/0", "4")),
            (("goalpieces:0/1/0", "9x6", "4"), None),
            (("specials:3=20+1=30", "full", "4"), ("specials:3=20+1=20", "4")),
            (("specials:3=10", "full", "4"), None),
            (("pairs:0/-=3", "full", "4"), ("pairs:0/-=2", "4")),
            (("score", "full", "4"), None),
            (("collect:13", "@level6", "5"), None),
        ]
        for (goal, board, colours), expected in cases:
            row = ["1", goal, board, colours, "-", "-", "-", "m20", "100", "200", "80", "-", "0"]
            got = tune.eased(row)
            self.assertEqual(None if got is None else (got[1], got[3]), expected, goal + " on " + board + " with " + colours)
            self.assertEqual(row[1], goal, "the row itself stays as it was")

    def test_a_level_met_too_soon_gets_a_larger_goal_or_a_colour_more(self):
        cases = [
            (("pairs:0/-=2", "5"), ("pairs:0/-=3", "5")),
            (("specials:3=20+1=10", "5"), ("specials:3=20+1=20", "5")),
            (("goalpieces:2/1/1", "5"), ("goalpieces:2/2/1", "5")),
            (("collect:11", "4"), ("collect:11", "5")),
            (("collect:11", "6"), None),
        ]
        for (goal, colours), expected in cases:
            got = tune.hardened(["1", goal, "full", colours, "-", "-", "-", "m9", "100", "200", "80", "-", "0"])
            self.assertEqual(None if got is None else (got[1], got[3]), expected, goal)


class PlanTests(unittest.TestCase):
    def test_a_changed_row_is_written_back_aligned_and_comments_stay(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "levels.plan")
            with open(path, "w") as f:
                f.write("# a comment\n" + " ".join(tune.COLUMNS) + "\n"
                        "1 score full 5 - - - m20 100 200 80 - -\n2 collect:8 diamond 4 floor1:8 - - m30 600 3000 70 - 0\n")
            plan = tune.Plan(path)
            plan.rows[2][7] = "m124"
            plan.write()
            lines = open(path).read().splitlines()
            self.assertEqual(lines[0], "# a comment")
            self.assertEqual(lines[1].split(), tune.COLUMNS)
            self.assertEqual(lines[3].split()[7], "m124")
            self.assertEqual(lines[2].index("m20"), lines[3].index("m124"), "columns line up")
            self.assertEqual(tune.Plan(path).rows[1], "1 score full 5 - - - m20 100 200 80 - -".split())


if __name__ == "__main__":
    unittest.main()
