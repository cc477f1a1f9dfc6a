"""The simulated cameras' RTSP streams: GStreamer's RTSP server (python3-gi) serving clips that
ffmpeg makes from its test sources.  Each stream address /Streaming/chNN/K plays the clip of
profile K (0 main, 1 sub, 2 mobile) in a loop, one access unit per frame interval, with an A-law
track when asked for.  The server checks HTTP Digest (or, when asked, Basic) itself.

Imported only with --rtsp, so that the rest of the simulator runs without GStreamer."""

import os
import subprocess
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

Gst.init(None)

FPS = 25


def _run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_clip(media_dir, codec, size, seconds, slices=1, bitrate=None):
    """The clip's path, made once per set of parameters."""
    os.makedirs(media_dir, exist_ok=True)
    w, h = size
    ext = {"h264": "h264", "h265": "hevc", "mjpeg": "mjpeg"}[codec]
    tag = "%s_%dx%d_%ds_s%d_b%s" % (codec, w, h, seconds, slices, bitrate or "q")
    path = os.path.join(media_dir, tag + "." + ext)
    if os.path.exists(path):
        return path
    # Simulators started side by side may make the same clip: each writes its own file first.
    tmp = "%s.%d.tmp" % (path, os.getpid())
    src = ["ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
           "testsrc2=size=%dx%d:rate=%d" % (w, h, FPS), "-t", str(seconds), "-pix_fmt", "yuv420p"]
    rate = ["-b:v", bitrate, "-maxrate", bitrate, "-bufsize", bitrate] if bitrate else []
    if codec == "h264":
        params = "slices=%d" % slices if slices > 1 else "slices=1"
        cmd = src + ["-c:v", "libx264", "-profile:v", "main", "-g", str(FPS), "-bf", "0", "-threads", "1",
                     "-x264-params", params] + rate + ["-f", "h264", tmp]
    elif codec == "h265":
        # Open GOP with B pictures: CRA key pictures, RASL leading pictures, TRAIL_N references.
        cmd = src + ["-c:v", "libx265", "-x265-params",
                     "keyint=%d:min-keyint=%d:open-gop=1:bframes=2:repeat-headers=1:log-level=error" % (FPS, FPS)] \
            + rate + ["-f", "hevc", tmp]
    else:
        cmd = src + ["-c:v", "mjpeg", "-q:v", "5", "-f", "mjpeg", tmp]
    _run(cmd)
    os.replace(tmp, path)
    return path


def make_alaw(media_dir, seconds):
    os.makedirs(media_dir, exist_ok=True)
    path = os.path.join(media_dir, "tone_%ds.alaw" % seconds)
    if not os.path.exists(path):
        tmp = "%s.%d.tmp" % (path, os.getpid())
        _run(["ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000",
              "-t", str(seconds), "-c:a", "pcm_alaw", "-f", "alaw", tmp])
        os.replace(tmp, path)
    return path


def _units(data):
    """(start, end) of each unit of an Annex B stream, start codes excluded."""
    out = []
    i, n = 0, len(data)
    starts = []
    while True:
        k = data.find(b"\x00\x00\x01", i)
        if k < 0:
            break
        starts.append(k + 3)
        i = k + 3
    for j, s in enumerate(starts):
        e = starts[j + 1] - 3 if j + 1 < len(starts) else n
        while e > s and data[e - 1] == 0:
            e -= 1
        out.append((s, e))
    return out


def access_units(path, codec):
    """The clip cut into access units (bytes with their start codes)."""
    data = open(path, "rb").read()
    if codec == "mjpeg":
        parts = data.split(b"\xff\xd8\xff")
        return [b"\xff\xd8\xff" + p for p in parts if p]
    aus, cur, seen_vcl = [], [], False
    for s, e in _units(data):
        nal = data[s:e]
        if not nal:
            continue
        if codec == "h264":
            t = nal[0] & 0x1F
            vcl = t in (1, 5)
            first = vcl and len(nal) > 1 and (nal[1] & 0x80) != 0
            starts = t in (6, 7, 8, 9) or first
        else:
            t = (nal[0] >> 1) & 0x3F
            vcl = t < 32
            first = vcl and len(nal) > 2 and (nal[2] & 0x80) != 0
            starts = t in (32, 33, 34, 35, 39) or first
        if starts and seen_vcl:
            aus.append(b"".join(cur))
            cur, seen_vcl = [], False
        cur.append(b"\x00\x00\x00\x01" + nal)
        seen_vcl = seen_vcl or vcl
    if cur and seen_vcl:
        aus.append(b"".join(cur))
    return aus


class _Feeder:
    """Pushes one access unit per frame interval into an appsrc, looping the clip."""

    def __init__(self, units, duration_ns):
        self.units = units
        self.duration = duration_ns
        self.n = 0

    def need_data(self, src, _length):
        unit = self.units[self.n % len(self.units)]
        buf = Gst.Buffer.new_wrapped(unit)
        buf.pts = buf.dts = self.n * self.duration
        buf.duration = self.duration
        self.n += 1
        src.emit("push-buffer", buf)


class Factory(GstRtspServer.RTSPMediaFactory):
    def __init__(self, codec, units, audio, shared):
        super().__init__()
        self.codec = codec
        self.units = units
        self.audio = audio
        caps = {"h264": "video/x-h264,stream-format=byte-stream,alignment=au",
                "h265": "video/x-h265,stream-format=byte-stream,alignment=au",
                "mjpeg": "image/jpeg,framerate=%d/1" % FPS}[codec]
        pay = {"h264": "h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1",
               "h265": "h265parse ! rtph265pay name=pay0 pt=96 config-interval=-1",
               "mjpeg": "jpegparse ! rtpjpegpay name=pay0 pt=26"}[codec]
        launch = ("( appsrc name=vsrc is-live=true format=time caps=\"%s\" ! %s" % (caps, pay))
        if audio:
            launch += (" appsrc name=asrc is-live=true format=time caps=\"audio/x-alaw,rate=8000,channels=1\""
                       " ! rtppcmapay name=pay1 pt=8 min-ptime=20000000 max-ptime=20000000")
        launch += " )"
        self.set_launch(launch)
        self.set_shared(shared)
        self.connect("media-configure", self._configure)

    def _configure(self, _factory, media):
        bin_ = media.get_element()
        v = bin_.get_child_by_name("vsrc")
        v.connect("need-data", _Feeder(self.units, Gst.SECOND // FPS).need_data)
        if self.audio:
            a = bin_.get_child_by_name("asrc")
            a.connect("need-data", _Feeder(self.audio, 20 * Gst.MSECOND).need_data)


class RtspServer:
    """The RTSP server of every simulated camera, on its own GLib thread."""

    def __init__(self, user, password, port=0, basic=False):
        self.server = GstRtspServer.RTSPServer()
        self.server.set_address("127.0.0.1")
        self.server.set_service(str(port))
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "user")
        if basic:
            # A camera that challenges with Basic only.
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(user, password), token)
        else:
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
            auth.add_digest(user, password, token)
        self.server.set_auth(auth)
        self.mounts = self.server.get_mount_points()
        self.loop = GLib.MainLoop()
        self.port = 0

    def mount(self, path, factory):
        perm = Gst.Structure.from_string("user, media.factory.access=(boolean)true, "
                                         "media.factory.construct=(boolean)true")[0]
        factory.add_role_from_structure(perm)
        self.mounts.add_factory(path, factory)

    def start(self):
        """The port it listens on, or 0 when it cannot listen (the port is taken)."""
        if not self.server.attach(None):
            return 0
        self.port = max(self.server.get_bound_port(), 0)
        threading.Thread(target=self.loop.run, daemon=True).start()
        return self.port

    def kick_all(self, done):
        """Closes every client connection (the camera's streaming restarts); `done` runs after."""
        def run():
            self.server.client_filter(lambda _s, _c, _d=None: GstRtspServer.RTSPFilterResult.REMOVE, None)
            done()
            return False
        GLib.idle_add(run)
