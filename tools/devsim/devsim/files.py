"""Media files the simulator makes with ffmpeg, once per name."""

import os
import stat
import subprocess
import tempfile


def media_folder(folder=""):
    """Where made media are kept: the given folder, else one folder of this user's that every
    run shares, so that ffmpeg makes a clip or tone once, not at every start of a simulator.
    A shared folder that is not this user's own private directory is not trusted: the run then
    gets a fresh one."""
    if folder:
        os.makedirs(folder, exist_ok=True)
        return folder
    path = os.path.join(tempfile.gettempdir(), "devsim-media-%d" % os.getuid())
    try:
        os.mkdir(path, 0o700)
    except FileExistsError:
        pass
    st = os.lstat(path)
    if stat.S_ISDIR(st.st_mode) and st.st_uid == os.getuid() and not st.st_mode & 0o077:
        return path
    return tempfile.mkdtemp(prefix="devsim-")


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
