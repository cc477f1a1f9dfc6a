"""The EVENT lines: one line per notable thing, flushed at once, for tests to follow."""

import sys


def event(name, **kv):
    parts = " ".join("%s=%s" % (k, v) for k, v in kv.items())
    try:
        sys.stdout.write("EVENT %s %s\n" % (name, parts))
        sys.stdout.flush()
    except (BrokenPipeError, ValueError):
        pass  # nobody listens any more
