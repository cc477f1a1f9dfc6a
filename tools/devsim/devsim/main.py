"""Options and listeners of the simulator."""

import argparse
import asyncio
import os
import shutil
import signal
import sys
import tempfile

from .audio import AudioTrack
from .control import read_control
from .device import Conn, Device
from .events import event
from .files import media_folder
from .http import HTTP_HEAD_LIMIT, HttpSide, make_tls_context
from . import media
from .media import DEFAULT_SUB_SIZE, Clip, StreamClips, clip_size, make_clip, make_fisheye_clip
from . import ext, httpapi, mptg, sealing


async def main():
    ap = argparse.ArgumentParser(description="Simulated device (private protocol)")
    ap.add_argument("--port", type=int, default=0, help="TCP port on 127.0.0.1 (0: any free)")
    ap.add_argument("--port-held", action="store_true",
                    help="the given --port is held for this device by the program that started it "
                         "(a socket bound with SO_REUSEPORT that never listens): bind beside it")
    ap.add_argument("--watch-parent", action="store_true",
                    help="end when the process that started this one ends (the tests ask for it)")
    ap.add_argument("--channels", type=int, default=4)
    ap.add_argument("--user", default="admin")
    ap.add_argument("--password", default="123456")
    ap.add_argument("--mode", type=int, choices=(0, 1, 2, 4), default=4,
                    help="protection mode the device asks for after SRP")
    ap.add_argument("--no-srp", dest="srp", action="store_false", help="an older device without SRP")
    ap.add_argument("--clip", help="Annex B H.264 file to stream (default: made by ffmpeg)")
    ap.add_argument("--clip-size", default="320x240")
    ap.add_argument("--clip-size-main", type=clip_size, default=None, help="main stream clip size (default: --clip-size)")
    ap.add_argument("--clip-size-sub", type=clip_size, default=None,
                    help="sub stream clip size (default %s; with --clip the file)" % DEFAULT_SUB_SIZE)
    ap.add_argument("--clip-size-mobile", type=clip_size, default=None, help="mobile stream clip size (default: the sub's)")
    ap.add_argument("--audio", default="", choices=("", "g711a", "g711u", "g726-32"),
                    help="live streams carry a 1 kHz tone in this coding")
    ap.add_argument("--fps", type=int, default=25)
    ap.add_argument("--bitrate", type=int, default=0,
                    help="kbit/s of the clip ffmpeg makes (0: its default test clip)")
    ap.add_argument("--gop", type=int, default=0, help="key frame interval of the made clip (0: fps)")
    ap.add_argument("--clip-seconds", type=int, default=8, help="length of a clip made with --bitrate")
    ap.add_argument("--clip-dir", default="", help="folder where made clips are kept and reused")
    ap.add_argument("--clear-frames", action="store_true", help="mode 4: send V1 frames unencrypted")
    ap.add_argument("--sealing-workers", type=int, default=0,
                    help="mode 4: processes that seal and send downloads at full speed (0: the loop seals)")
    ap.add_argument("--sealing-pools", type=int, default=1,
                    help="mode 4: downloads at once that --sealing-workers processes serve, each its own")
    ap.add_argument("--drop-after", type=float, default=0, help="drop the login connection N s after login")
    ap.add_argument("--drop-count", type=int, default=1)
    ap.add_argument("--stall-after", type=float, default=0, help="stop answering N s after login")
    ap.add_argument("--stall-heartbeat", action="store_true", help="never answer heartbeats")
    ap.add_argument("--impostor", type=int, choices=(11, 12), default=0,
                    help="answer the login probe with this result and log the credentials that follow")
    ap.add_argument("--after-drop", default="", choices=("", "impostor11", "impostor12", "srp"),
                    help="after the first drop become an impostor, or a device that now demands SRP")
    ap.add_argument("--refuse-login", type=int, default=0, help="result code for a correct login")
    ap.add_argument("--refuse-stream", type=int, default=0, help="result code for message 71")
    ap.add_argument("--malformed", default="",
                    choices=("", "pack-index", "pack-size", "pack-count", "v1-short", "mode4-tamper",
                             "mode2-tamper", "huge-body", "bad-m2", "proof-code"))
    ap.add_argument("--http-port", type=int, default=-1, help="HTTP JSON endpoint on this port (0: any free)")
    ap.add_argument("--https-port", type=int, default=-1, help="the same over TLS, self-signed (0: any free)")
    ap.add_argument("--tls-chained", action="store_true",
                    help="HTTPS certificate issued by a fresh CA (EVENT https-ca gives its file)")
    ap.add_argument("--http-auth", default="none",
                    choices=("none", "basic", "digest-md5", "digest-sha256", "bearer", "digest-2069",
                             "digest-upper", "digest-quoted"),
                    help="authentication the HTTP endpoints demand")
    ap.add_argument("--control", action="store_true",
                    help="read commands on standard input (see devsim/control.py), each acknowledged by an EVENT line")
    ap.add_argument("--device-kind", type=int, default=1,
                    help="device kind of the login reply (0, 1, 2, 6 DVR kinds, 3 NVR, 4 IPC, ...)")
    ap.add_argument("--alarm-chns", action="store_true",
                    help="login reply sets GetAlarmChns: alarm reports carry the 616-byte record")
    ap.add_argument("--intelligent", action="store_true", help="login reply sets IntelligentAnalysis")
    ap.add_argument("--rights", dest="rights", action="store_true", default=True,
                    help="login reply grants every right on every channel (the default: the account is the "
                         "device's administrator)")
    ap.add_argument("--no-rights", dest="rights", action="store_false",
                    help="login reply grants no right (an account whose rights were taken away)")
    ap.add_argument("--fisheye", type=lambda v: {int(c) for c in v.split(",") if c.strip()}, default=set(),
                    help="channels (1-based, comma separated) that are fish-eye cameras: their ability bit 19 "
                         "and the fish-eye mark (bit 13) on their video frames")
    ap.add_argument("--channel-abilities", type=lambda v: int(v, 0), default=0,
                    help="abilities word of every channel in the channel status report")
    ap.add_argument("--refuse-push", type=int, default=0, help="result code for push messages 335 and 416")
    mptg.add_options(ap)
    httpapi.add_options(ap)
    ext.load()
    for add in ext.OPTIONS:
        add(ap)
    opts = ap.parse_args()
    media.FISHEYE_CHANNELS.update(opts.fisheye)

    opts.clip_size = opts.clip_size_main or opts.clip_size
    folder = opts.clip_dir
    if opts.clip:
        clip_path = opts.clip
    else:
        folder = media_folder(folder)
        clip_path = make_clip(folder, opts.clip_size, opts.fps, opts.bitrate, opts.gop, opts.clip_seconds)
    clip = Clip(clip_path, opts.fps, opts.clip_size)
    clip.streams = StreamClips(opts, clip, folder)
    # Fish-eye channels serve a clip of their own, live and recorded, of the main clip's size.
    fisheye_clip = None
    if opts.fisheye:
        folder = media_folder(folder)
        fisheye_clip = Clip(make_fisheye_clip(folder, clip.width, clip.height, opts.fps, opts.gop), opts.fps,
                            "%dx%d" % (clip.width, clip.height))
    # What one channel is asked to send: the clip's own rate (frame records without envelopes).
    clip_bytes = sum(len(p) for _, p in clip.frames)
    keys = [i for i, (k, _) in enumerate(clip.frames) if k]
    event("clip", frames=len(clip.frames), bytes=clip_bytes, fps=clip.fps,
          bytes_per_s=clip_bytes * clip.fps // len(clip.frames),
          keyint=(keys[1] - keys[0]) if len(keys) > 1 else len(clip.frames))
    dev = Device(opts, clip)
    dev.fisheye_clip = fisheye_clip
    # Sealing workers start with the simulator and get its clip meanwhile, not at the first
    # sealed download.
    if opts.mode == 4 and opts.sealing_workers > 0 and not opts.clear_frames:
        sealing.start_pools(opts.sealing_workers, max(1, opts.sealing_pools), clip)
    if opts.audio:
        dev.audio = AudioTrack(opts.audio, media_folder(opts.clip_dir))

    async def on_client(reader, writer):
        sock = writer.get_extra_info("socket")
        if sock is not None:
            import socket
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        await Conn(dev, reader, writer).run()

    extra = []
    tls_folder = None
    if opts.http_port >= 0:
        side = HttpSide(opts, False)
        srv = await asyncio.start_server(mptg.sniffer(side.run, dev), "127.0.0.1", opts.http_port,
                                         limit=HTTP_HEAD_LIMIT)
        extra.append(srv)
        sys.stdout.write("devsim http on 127.0.0.1:%d\n" % srv.sockets[0].getsockname()[1])
    if opts.https_port >= 0:
        tls_folder = tempfile.mkdtemp(prefix="devsim-tls-")
        ctx, fp = make_tls_context(tls_folder, opts.tls_chained)
        side = HttpSide(opts, True)
        srv = await mptg.serve_tls_port(side.run, dev, ctx, opts.https_port, HTTP_HEAD_LIMIT)
        extra.append(srv)
        sys.stdout.write("devsim https on 127.0.0.1:%d\n" % srv.sockets[0].getsockname()[1])
        event("https-cert", sha256=fp)
    for start in ext.STARTUP:
        extra.extend(await start(dev, opts))
    # A port given to us may be held by the test that chose it (bound with SO_REUSEPORT, never
    # listening), so that no other program takes it while this device is down. Only then: a
    # second simulator started by hand on a port in use must fail, not share it.
    server = await asyncio.start_server(on_client, "127.0.0.1", opts.port,
                                        reuse_port=bool(opts.port and opts.port_held))
    port = server.sockets[0].getsockname()[1]
    for start in ext.LISTENING:
        extra.extend(await start(dev, opts, port))
    sys.stdout.write("devsim listening on 127.0.0.1:%d\n" % port)
    sys.stdout.flush()
    stop = asyncio.Event()
    loop = asyncio.get_event_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    parent = os.getppid()

    async def watch_parent():
        # A test that dies must not leave its simulator behind.
        while not stop.is_set():
            if os.getppid() != parent:
                stop.set()
            await asyncio.sleep(0.5)

    watcher = asyncio.ensure_future(watch_parent()) if opts.watch_parent else None
    control = asyncio.ensure_future(read_control(dev, stop)) if opts.control else None
    async with server:
        await stop.wait()
    if watcher is not None:
        watcher.cancel()
    if control is not None:
        control.cancel()
    for srv in extra:
        srv.close()
    if tls_folder is not None:
        # The certificate and key were made for this run only; a client reads the CA while it runs.
        shutil.rmtree(tls_folder, ignore_errors=True)
    event("exit", frames=dev.frames_sent)
