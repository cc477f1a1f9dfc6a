#!/usr/bin/env python3
"""The simulator's repeat visitors against its own clock, stepped by hand: the identities (and the
"repeat-universe" count that the page's tests expect) are made of the captures that the search
session holds, even when captures come, or an hour leaves the covered ones, between the search
and the first filter request that makes them; and a later search over the same period, after the
clock turned an hour, finds them all again."""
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


@contextlib.contextmanager
def clock_at(clock):
    """The device's clock reads clock[0] (stepped by the caller) while in the block."""
    saved = ai_backend._now
    ai_backend._now = lambda: clock[0]
    try:
        yield
    finally:
        ai_backend._now = saved


def search(o, period):
    """The page's plain search over the period (start, end); the session's ids."""
    data = {"MsgId": "Repeat_searchSnapedFaces_VMS", "StartTime": text(period[0]), "EndTime": text(period[1]),
            "Chn": [0, 1], "Similarity": 50, "count": 0}
    answer = ai_backend.handle(o, {"msgType": "AI_searchSnapedFaces", "data": data})
    session = [i["UUId"] for i in ai_backend.state(o).face_session]
    assert answer["data"]["Count"] == len(session)
    return session


def filter_by(o, probe, session):
    """One filter request over the session; (answer data, EVENT lines)."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        answer = ai_backend.handle(o, {"msgType": "AI_filterSnapedFaces", "data": {
            "MsgId": "Repeat_FilterSnapedFaces_VMS", "Filter": {"UUId": probe},
            "FtIdSet": {"UUIds": session, "FtIds": []}, "MinInterval": 0, "Similarity": 50}})
    return answer["data"], out.getvalue()


class RepeatUniverse(unittest.TestCase):
    def run_search(self, search_at, filter_at):
        """Search at one clock reading, ask the first filter at another; (session, universe line,
        identities)."""
        o = options()
        clock = [search_at]
        with clock_at(clock):
            session = search(o, (search_at - 25 * HOUR, search_at + HOUR))
            clock[0] = filter_at
            _, lines = filter_by(o, session[0], session)
        return session, lines, ai_backend.state(o).repeat_ids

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

    def test_a_later_search_over_the_period_keeps_the_captures(self):
        """The page searches the same period again after the clock turned an hour: the device
        keeps the oldest hour's captures (and so every visitor's appearances) and adds those made
        since."""
        o = options()
        first_at = BASE + 6 * HOUR - 1
        period = (first_at - 25 * HOUR, first_at + HOUR)
        clock = [first_at]
        with clock_at(clock):
            first = search(o, period)
            filter_by(o, first[0], first)  # the identities are made of the first session
            ids = dict(ai_backend.state(o).repeat_ids)
            clock[0] = BASE + 6 * HOUR + 1800
            again = search(o, period)
            made_since = [u for ch in (0, 1) for u, t, _ in ai_backend._captures(o, "face", BASE // HOUR + 6, ch)
                          if t <= clock[0]]
            self.assertTrue(made_since, "captures came after the turn of the hour")
            self.assertEqual(sorted(again), sorted(first + made_since))
            for k, n in ((1, 12), (2, 7), (3, 3), (4, 2)):
                probe = min(u for u, v in ids.items() if v == k)
                answer, _ = filter_by(o, probe, again)
                self.assertEqual(len(answer["MatchedIds"]), n, "visitor %d" % k)
        self.assertEqual(ai_backend.state(o).repeat_ids, ids, "the identities are made once")


if __name__ == "__main__":
    unittest.main()
