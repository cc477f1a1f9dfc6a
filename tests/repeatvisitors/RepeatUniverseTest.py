#!/usr/bin/env python3
"""The simulator's repeat visitors against its own clock, stepped by hand: the identities (and the
"repeat-universe" count that the page's tests expect) are made of the captures that the search
session holds, even when captures come, or an hour leaves the covered ones, between the search
and the first filter request that makes them."""
import contextlib
import io
import os
import re
import sys
import time
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "tools", "devsim")))

from devsim.ext import ai_backend, repeat_visitors  # noqa: E402,F401  (registers the answerer)

HOUR = 3600
BASE = 493000 * HOUR  # a whole hour in 2026


def options():
    return types.SimpleNamespace(ai_faces=15, ai_objects=0, ai_seed=9, ai_hours=24, ai_persons=0, ai_fault="",
                                 ai_repeat="12,7,3,2", ai_repeat_known=0, channels=2)


def text(t):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(t))


class RepeatUniverse(unittest.TestCase):
    def run_search(self, search_at, filter_at):
        """Search at one clock reading, ask the first filter at another; (session, universe line,
        identities)."""
        o = options()
        clock = [search_at]
        saved = ai_backend._now
        ai_backend._now = lambda: clock[0]
        try:
            search = {"MsgId": "Repeat_searchSnapedFaces_VMS", "StartTime": text(search_at - 25 * HOUR),
                      "EndTime": text(search_at + HOUR), "Chn": [0, 1], "Similarity": 50, "count": 0}
            answer = ai_backend.handle(o, {"msgType": "AI_searchSnapedFaces", "data": search})
            session = [i["UUId"] for i in ai_backend.state(o).face_session]
            self.assertEqual(answer["data"]["Count"], len(session))
            clock[0] = filter_at
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                ai_backend.handle(o, {"msgType": "AI_filterSnapedFaces", "data": {
                    "MsgId": "Repeat_FilterSnapedFaces_VMS", "Filter": {"UUId": session[0]},
                    "FtIdSet": {"UUIds": session, "FtIds": []}, "MinInterval": 0, "Similarity": 50}})
        finally:
            ai_backend._now = saved
        return session, out.getvalue(), ai_backend.state(o).repeat_ids

    def test_the_universe_is_what_the_search_found(self):
        o = options()
        later = min(t for ch in (0, 1) for _, t, _ in ai_backend._captures(o, "face", BASE // HOUR + 5, ch))
        cases = [
            # (search, first filter, what comes between)
            (later - 1, later + 1, "a capture"),
            (BASE + 6 * HOUR - 1, BASE + 6 * HOUR + 600, "captures and the turn of the hour"),
            (later, later, "nothing"),
        ]
        for search_at, filter_at, between in cases:
            with self.subTest(between=between):
                session, lines, ids = self.run_search(search_at, filter_at)
                m = re.search(r"repeat-universe captures=(\d+) visitors=4", lines)
                self.assertIsNotNone(m, lines)
                self.assertEqual(int(m.group(1)), len(session))
                self.assertEqual(len(ids), 12 + 7 + 3 + 2)
                self.assertTrue(set(ids) <= set(session), "every appearance is a capture the search found")


if __name__ == "__main__":
    unittest.main()
