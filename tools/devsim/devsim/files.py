"""Media files the simulator makes with ffmpeg, once per name."""

import os
import subprocess


def make_once(path, ffmpeg_args):
    """Runs ffmpeg into `path` unless it exists.  Made beside its final name and linked, so
    simulators started together share it; the first file to reach the name wins and is never
    replaced (the encoder's output differs from run to run, and a test may already have read
    the first one)."""
    if os.path.exists(path):
        return path
    tmp = "%s.%d.tmp" % (path, os.getpid())
    # ffmpeg reads commands from standard input: it must not take the control input's lines.
    subprocess.run(["ffmpeg", "-v", "error"] + ffmpeg_args + ["-y", tmp], check=True, stdin=subprocess.DEVNULL)
    try:
        os.link(tmp, path)
    except FileExistsError:
        pass
    finally:
        os.remove(tmp)
    return path
