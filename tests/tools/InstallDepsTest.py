#!/usr/bin/env python3
"""scripts/install-deps.sh on a machine whose package manager is busy: apt-get is replaced by a
stand-in on PATH that answers as apt-get does while another process holds its lock. The script
waits for the lock and says so once, gives up with a sentence after its time-out, and does not
wait on other failures."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.normpath(os.path.join(HERE, "..", "..", "scripts", "install-deps.sh"))

APT_GET = r"""#!/bin/sh
# Busy for the first $FAKE_LOCKED calls, then as its answer says.
n=$(cat "$FAKE_DIR/count" 2>/dev/null || echo 0)
echo $((n + 1)) > "$FAKE_DIR/count"
if [ "$n" -lt "$FAKE_LOCKED" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
echo "$*" >> "$FAKE_DIR/calls"
if [ -n "$FAKE_FAIL" ]; then echo "$FAKE_FAIL" >&2; exit 100; fi
exit 0
"""


class InstallDepsLock(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="install-deps-")
        shims = os.path.join(self.tmp, "bin")
        os.mkdir(shims)
        for name, text in (("apt-get", APT_GET),
                           ("dpkg-query", "#!/bin/sh\nexit 1\n"),  # nothing is installed
                           ("sudo", '#!/bin/sh\nexec "$@"\n')):
            path = os.path.join(shims, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.env = dict(os.environ, PATH=shims + os.pathsep + os.environ["PATH"],
                        FAKE_DIR=self.tmp, FAKE_LOCKED="0", FAKE_FAIL="", TMPDIR=self.tmp)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_script(self, **env):
        p = subprocess.run(["bash", SCRIPT], env=dict(self.env, **env), capture_output=True,
                           text=True, timeout=120)
        calls = []
        if os.path.exists(os.path.join(self.tmp, "calls")):
            with open(os.path.join(self.tmp, "calls")) as f:
                calls = f.read().splitlines()
        return p.returncode, p.stderr, calls

    def test_waits_for_a_held_lock_and_says_so_once(self):
        rc, err, calls = self.run_script(FAKE_LOCKED="2", BV_APT_LOCK_WAIT="60")
        self.assertEqual(rc, 0, err)
        self.assertEqual(err.count("the package manager is busy"), 1, err)
        self.assertIn("Could not get lock /var/lib/apt/lists/lock", err)
        self.assertEqual(len(calls), 2, calls)
        self.assertIn("update", calls[0])
        self.assertIn("install", calls[1])
        # dpkg's own lock is waited for by apt-get itself, within what is left of the time-out.
        self.assertIn("DPkg::Lock::Timeout=", calls[1])

    def test_gives_up_after_the_time_out_with_a_sentence(self):
        rc, err, calls = self.run_script(FAKE_LOCKED="1000", BV_APT_LOCK_WAIT="0")
        self.assertNotEqual(rc, 0)
        self.assertIn("the package manager was still busy after 0 s", err)
        self.assertIn("run this command again", err)
        self.assertEqual(calls, [])

    def test_another_failure_is_reported_at_once(self):
        rc, err, calls = self.run_script(FAKE_FAIL="E: Unable to locate package nothing-here",
                                         BV_APT_LOCK_WAIT="60")
        self.assertNotEqual(rc, 0)
        self.assertIn("Unable to locate package", err)
        self.assertNotIn("busy", err)
        self.assertEqual(len(calls), 1)


if __name__ == "__main__":
    unittest.main()
