#!/usr/bin/env python3
"""The soak run's own bookkeeping of the new games it puts off, without a
program to play: the first few keep a screenshot beside the program's
output, and a run that put off every new game it tried fails."""

import importlib.util
import tempfile
import time
import types
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "soak.py"
spec = importlib.util.spec_from_file_location("soak", SCRIPT)
soak = importlib.util.module_from_spec(spec)
spec.loader.exec_module(soak)


class Keys:
    def __init__(self):
        self.sent = []

    def key(self, name):
        self.sent.append(name)


class PutOffs(unittest.TestCase):
    def setUp(self):
        self.run = soak.Soak(types.SimpleNamespace(seed=1, sanitized=None))
        self.run.started = time.monotonic()
        self.run.window = Keys()
        folder = tempfile.TemporaryDirectory(prefix="soak_test_")
        self.addCleanup(folder.cleanup)
        self.run.folder = Path(folder.name)
        self.kept = []
        self.run.keep_screen = self.kept.append
        # The main menu opens each time, its top behind a step's panel.
        self.run.open_main_menu = lambda: True
        self.run.resume_shows = lambda: False

    def test_the_first_few_put_offs_keep_their_screen(self):
        for _ in range(soak.PUT_OFF_SCREENS + 2):
            self.run.new_game()
        self.assertEqual(self.run.games_put_off, soak.PUT_OFF_SCREENS + 2)
        self.assertEqual(self.kept,
                         [f"put-off-{k}.png" for k in range(1, soak.PUT_OFF_SCREENS + 1)])
        # Each time the menu was closed again and the game went on.
        self.assertEqual(self.run.window.sent, ["Escape"] * (soak.PUT_OFF_SCREENS + 2))

    def test_a_run_that_put_off_every_new_game_fails(self):
        self.assertIsNone(self.run.put_off_failure())  # none tried
        for _ in range(4):
            self.run.new_game()
        self.assertEqual(self.run.put_off_failure(),
                         "every new game tried (4) was put off: the main menu's top never showed")
        # One try that got past the menu's top (and failed later, or
        # started a game) is enough.
        self.run.game_attempts += 1
        self.assertIsNone(self.run.put_off_failure())


if __name__ == "__main__":
    unittest.main()
