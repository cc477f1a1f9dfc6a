#!/usr/bin/python3
"""Simulated ONVIF cameras: the device service, Media and Media2 profiles and stream
addresses, WS-Security UsernameToken checking, and WS-Discovery answers.

Written from the camera's side of the protocols and sharing no code with the client, so that
the client's mistakes are not mirrored here.  Listens on loopback only (HTTP on 127.0.0.1,
WS-Discovery on the multicast group joined on the loopback interface).  Every notable thing it
sees is printed to stdout as one line "EVENT <name> key=value ...", flushed at once, so that
tests can follow it.  With --control it reads commands from stdin, one per line, and
acknowledges each with "EVENT control cmd=<word>" (" error=..." when it failed).

Commands: "password <text>", "clock-offset <seconds>", "stray on|off", "rtsp-restart" (every
RTSP client is disconnected, as when the camera's streaming restarts).

Events (the event service: pull points, Subscribe with Notify pushes, Renew, expiry,
SetSynchronizationPoint): "event motion|input|vloss|tamper ch=N on|off" (N from 1),
"event disk full|error no=N", "drop-subscriptions" (the camera forgets every subscription, as
after its restart). With --no-pullpoint the camera offers pushed notifications only.

With --rtsp the stream addresses are served by GStreamer's RTSP server (rtsp_media.py, Digest
with the camera's credentials); with --ptz the cameras have a PTZ and an imaging service that
print every move, stop, preset and tour operation.
"""

import argparse
import asyncio
import base64
import datetime
import hashlib
import os
import re
import socket
import struct
import sys
import time
import uuid
import xml.etree.ElementTree as ET

NS = {
    "s": "http://www.w3.org/2003/05/soap-envelope",
    "wsse": "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd",
    "wsu": "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd",
    "tds": "http://www.onvif.org/ver10/device/wsdl",
    "trt": "http://www.onvif.org/ver10/media/wsdl",
    "tr2": "http://www.onvif.org/ver20/media/wsdl",
    "tt": "http://www.onvif.org/ver10/schema",
    "ter": "http://www.onvif.org/ver10/error",
    "d": "http://schemas.xmlsoap.org/ws/2005/04/discovery",
    "a": "http://schemas.xmlsoap.org/ws/2004/08/addressing",
    "dn": "http://www.onvif.org/ver10/network/wsdl",
    "tptz": "http://www.onvif.org/ver20/ptz/wsdl",
    "timg": "http://www.onvif.org/ver20/imaging/wsdl",
    "tev": "http://www.onvif.org/ver10/events/wsdl",
    "tan": "http://www.onvif.org/ver20/analytics/wsdl",
    "wsnt": "http://docs.oasis-open.org/wsn/b-2",
    "wsa5": "http://www.w3.org/2005/08/addressing",
}
TOPICS_NS = "http://www.onvif.org/ver10/topics"
VENDOR_TOPICS_NS = "http://www.simcam.example/topics"
for _prefix in ("tt", "tan", "timg"):
    ET.register_namespace(_prefix, NS[_prefix])


def pack_bits(data):
    """PackBits of TIFF 6.0, written here on its own (runs of 2 or more, literals up to 128)."""
    out, i = bytearray(), 0
    while i < len(data):
        j = i
        while j + 1 < len(data) and data[j + 1] == data[i] and j + 1 - i < 127:
            j += 1
        if j > i:
            out += bytes([(257 - (j - i + 1)) & 0xFF, data[i]])
            i = j + 1
            continue
        start = i
        while i < len(data) and i - start < 128 and not (i + 1 < len(data) and data[i + 1] == data[i]):
            i += 1
        out += bytes([i - start - 1]) + data[start:i]
    return bytes(out)


def unpack_bits(data):
    out, i = bytearray(), 0
    while i < len(data):
        n = data[i] - 256 if data[i] > 127 else data[i]
        i += 1
        if n >= 0:
            out += data[i:i + n + 1]
            i += n + 1
        elif i < len(data):
            out += bytes([data[i]]) * (1 - n)
            i += 1
    return bytes(out)
# kind: (topic below the root, data item, source item)
EVENT_TOPICS = {
    "motion": ("RuleEngine/CellMotionDetector/Motion", "IsMotion", "VideoSourceConfigurationToken"),
    "motion-alarm": ("VideoSource/MotionAlarm", "State", "Source"),
    "input": ("Device/Trigger/DigitalInput", "LogicalState", "InputToken"),
    "vloss": ("VideoSource/SignalLoss", "State", "Source"),
    "tamper": ("VideoSource/GlobalSceneChange/ImagingService", "State", "Source"),
}


def parse_duration(text, default):
    """Seconds of an xsd:duration "PT10S", "PT1M", "PT1M30.5S"; the default when unreadable."""
    m = re.fullmatch(r"\s*PT(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?\s*", text or "")
    if not m or not any(m.groups()):
        return default
    return int(m.group(1) or 0) * 3600 + int(m.group(2) or 0) * 60 + float(m.group(3) or 0)
DIGEST_TYPE = "PasswordDigest"
OPEN_OPS = {"GetSystemDateAndTime", "GetCapabilities", "GetServices", "GetServiceCapabilities"}
GROUP = "239.255.255.250"
DISCOVERY_PORT = 3702


def event(name, **kv):
    parts = ["EVENT", name] + ["%s=%s" % (k, str(v).replace(" ", "_")) for k, v in kv.items()]
    sys.stdout.write(" ".join(parts) + "\n")
    sys.stdout.flush()


def parse_created(text):
    """An xsd:dateTime as UsernameTokens carry it ("2026-12-19T10:00:00Z", with or without
    fractions of a second, "Z" or an offset); seconds since the epoch, or None."""
    m = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2})?", text)
    if not m:
        return None
    try:
        when = datetime.datetime(*(int(m.group(i)) for i in range(1, 7)), tzinfo=datetime.timezone.utc)
    except ValueError:
        return None
    zone = m.group(8)
    shift = 0
    if zone and zone != "Z":
        shift = (int(zone[1:3]) * 60 + int(zone[4:6])) * 60 * (1 if zone[0] == "+" else -1)
    return when.timestamp() + float(m.group(7) or 0) - shift


def esc(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


class Camera:
    def __init__(self, index, args):
        self.index = index
        self.args = args
        self.user = args.user
        self.password = args.password
        self.clock_offset = args.clock_offset
        self.manual = args.date_type == "Manual"
        self.tz = args.time_zone
        self.seen_nonces = set()
        self.set_port(0)
        mixed = args.mixed_case_paths
        self.paths = {
            "device": "/onvif/device_service",
            "media": "/onvif/Media_Service" if mixed else "/onvif/media_service",
            "media2": "/onvif/Media2_Service" if mixed else "/onvif/media2_service",
            "ptz": "/onvif/PTZ_Service" if mixed else "/onvif/ptz_service",
            "imaging": "/onvif/Imaging_Service" if mixed else "/onvif/imaging_service",
            "events": "/onvif/Events_Service" if mixed else "/onvif/event_service",
            "analytics": "/onvif/Analytics_Service" if mixed else "/onvif/analytics_service",
        }
        self.subs = {}          # id: {"mode", "expires", "queue", "consumer", "wake"}
        self.next_sub = 1
        self.states = {}        # (kind, ch): bool
        # Where the RTSP server listens (set once it runs): a factory default does not move it.
        self.rtsp_port = 554
        self.reset_settings()

    def reset_settings(self):
        """The settings a factory default restores."""
        self.net = {"token": "eth0", "address": "192.168.1.64", "prefix": 24, "dhcp": False, "mtu": 1500,
                    "gateway": "192.168.1.1", "dns": "192.168.1.1", "http": 80, "https": 443, "rtsp": 554,
                    "http_more": [8000]}  # HTTP also on a second port
        self.ntp = {"type": "IPv4", "server": "192.168.1.2"}
        tt = NS["tt"]
        self.imaging = ET.fromstring(
            '<tt:ImagingSettings xmlns:tt="%s"><tt:BacklightCompensation><tt:Mode>OFF</tt:Mode>'
            '</tt:BacklightCompensation><tt:Brightness>128</tt:Brightness><tt:ColorSaturation>50</tt:ColorSaturation>'
            '<tt:Contrast>50</tt:Contrast><tt:Exposure><tt:Mode>AUTO</tt:Mode></tt:Exposure>'
            '<tt:IrCutFilter>AUTO</tt:IrCutFilter><tt:Sharpness>30</tt:Sharpness><tt:WideDynamicRange>'
            '<tt:Mode>OFF</tt:Mode><tt:Level>50</tt:Level></tt:WideDynamicRange><tt:WhiteBalance><tt:Mode>AUTO'
            '</tt:Mode></tt:WhiteBalance></tt:ImagingSettings>' % tt)
        cols, rows = self.args.cell_columns, self.args.cell_rows
        cells = base64.b64encode(pack_bits(b"\xff" * ((cols * rows + 7) // 8))).decode()
        self.rules = [
            '<tan:Rule xmlns:tan="%s" xmlns:tt="%s" Name="Line1" Type="tt:LineDetector"><tt:Parameters>'
            '<tt:SimpleItem Name="Direction" Value="Any"/></tt:Parameters></tan:Rule>' % (NS["tan"], tt),
            '<tan:Rule xmlns:tan="%s" xmlns:tt="%s" Name="MyMotionDetectorRule" Type="tt:CellMotionDetector">'
            '<tt:Parameters><tt:SimpleItem Name="MinCount" Value="5"/><tt:SimpleItem Name="AlarmOnDelay" '
            'Value="1000"/><tt:SimpleItem Name="AlarmOffDelay" Value="1000"/><tt:SimpleItem Name="ActiveCells" '
            'Value="%s"/></tt:Parameters></tan:Rule>' % (NS["tan"], tt, cells)]
        self.modules = [
            '<tan:AnalyticsModule xmlns:tan="%s" xmlns:tt="%s" Name="Tamper1" Type="tt:TamperEngine">'
            '<tt:Parameters><tt:SimpleItem Name="Sensitivity" Value="90"/></tt:Parameters></tan:AnalyticsModule>'
            % (NS["tan"], tt),
            '<tan:AnalyticsModule xmlns:tan="%s" xmlns:tt="%s" Name="MyCellMotionModule" Type="tt:CellMotionEngine">'
            '<tt:Parameters><tt:SimpleItem Name="Sensitivity" Value="50"/><tt:ElementItem Name="Layout">'
            '<tt:CellLayout Columns="%d" Rows="%d"><tt:Transformation><tt:Translate x="-1.0" y="-1.0"/>'
            '<tt:Scale x="0.09" y="0.11"/></tt:Transformation></tt:CellLayout></tt:ElementItem></tt:Parameters>'
            '</tan:AnalyticsModule>' % (NS["tan"], tt, cols, rows)]
        self.dst = False
        self.osds = [{"token": "OSD_time", "type": "DateAndTime", "x": "-0.9", "y": "0.9",
                      "date": "yyyy-MM-dd", "time": "HH:mm:ss", "font": "32", "color": "16,128,128"},
                     {"token": "OSD_name", "type": "Plain", "x": "0.5", "y": "-0.8", "text": "Camera 01", "font": "24",
                      "color": "235,128,128"}]
        # The camera's own presets (with --own-presets), by token; ours get tokens after them.
        # Presets belong to the PTZ node of a source (channel), by token.
        self.node_presets = {ch: ({"1": "Home", "2": "Door", "3": "Yard"} if self.args.own_presets else {})
                             for ch in range(1, self.args.sources + 1)}
        self.encoders = {}  # encoder settings written by SetVideoEncoderConfiguration, by profile
        self.next_preset = 4
        self.snapshot_nonces = set()

    def set_port(self, port):
        """The port names the camera: its MAC (the last twelve hex digits of its endpoint) and
        endpoint differ from every other simulated camera's, in this process or another."""
        self.port = port
        self.mac = "00163e%06x" % (0x100000 + port)
        self.endpoint = "urn:uuid:%08x-0000-4000-8000-%s" % (0x5eed0000 + self.index, self.mac)

    # ---- clock
    def now(self):
        return time.time() + self.clock_offset

    def utc(self):
        return datetime.datetime.fromtimestamp(self.now(), datetime.timezone.utc)

    # ---- security
    def check_token(self, header):
        """'none', 'ok', or why the token was refused."""
        if header is None:
            return "none"
        tok = header.find("wsse:Security/wsse:UsernameToken", NS)
        if tok is None:
            return "none"
        user = (tok.findtext("wsse:Username", "", NS) or "").strip()
        pw = tok.find("wsse:Password", NS)
        nonce_text = (tok.findtext("wsse:Nonce", "", NS) or "").strip()
        created = (tok.findtext("wsu:Created", "", NS) or "").strip()
        if pw is None or not pw.get("Type", "").endswith(DIGEST_TYPE):
            return "not-digest"
        try:
            nonce = base64.b64decode(nonce_text, validate=True)
        except Exception:
            return "bad-nonce"
        if len(nonce) < 8:
            return "short-nonce"
        when = parse_created(created)
        if when is None:
            return "bad-created"
        if abs(when - self.now()) > 5:
            return "stale"
        if nonce in self.seen_nonces and not self.args.allow_nonce_reuse:
            return "replay"
        expect = base64.b64encode(hashlib.sha1(nonce + created.encode() + self.password.encode()).digest()).decode()
        if user != self.user or (pw.text or "").strip() != expect:
            return "bad-digest"
        self.seen_nonces.add(nonce)
        return "ok"

    # ---- answers
    def sources(self):
        return ["VideoSource_%d" % i for i in range(self.args.sources)]

    def profiles(self):
        out = []
        for s, src in enumerate(self.sources()):
            for k in range(self.args.profiles):
                # What the stream of the profile sends: the main clip for the first, the sub
                # clip for the others.
                w, h = (int(v) for v in (self.args.main_size if k == 0 else self.args.sub_size).lower().split("x"))
                codec = self.args.main_codec if k == 0 else self.args.sub_codec
                out.append({"token": "Profile_%d_%d" % (s + 1, k), "name": "ch%02d_%d" % (s + 1, k),
                            "source": src, "w": w, "h": h, "ch": s + 1, "k": k,
                            "encoding": {"h264": "H264", "h265": "H265", "mjpeg": "JPEG"}[codec]})
        return out

    def encoder(self, p):
        """The encoder settings of a profile: as written, else those of the stream it sends."""
        enc = {"encoding": p["encoding"], "w": p["w"], "h": p["h"], "quality": 4, "fps": 25, "bitrate": 2048,
               "gov": 50, "profile": "Main"}
        enc.update(self.encoders.get(p["token"], {}))
        return enc

    def encoder_xml(self, p, res=None):
        e = self.encoder(p)
        if res is None:
            res = "<tt:Resolution><tt:Width>%d</tt:Width><tt:Height>%d</tt:Height></tt:Resolution>" % (e["w"], e["h"])
        elif res:
            res = "<tt:Resolution><tt:Width>%d</tt:Width><tt:Height>%d</tt:Height></tt:Resolution>" % (e["w"], e["h"])
        h264 = ("<tt:H264><tt:GovLength>%d</tt:GovLength><tt:H264Profile>%s</tt:H264Profile></tt:H264>"
                % (e["gov"], e["profile"]) if e["encoding"] == "H264" else "")
        return ('<tt:Name>enc</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>%s</tt:Encoding>%s'
                '<tt:Quality>%g</tt:Quality><tt:RateControl><tt:FrameRateLimit>%d</tt:FrameRateLimit>'
                '<tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>%d</tt:BitrateLimit></tt:RateControl>%s'
                '<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>0.0.0.0</tt:IPv4Address></tt:Address>'
                '<tt:Port>0</tt:Port><tt:TTL>0</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>'
                '<tt:SessionTimeout>PT60S</tt:SessionTimeout>'
                % (e["encoding"], res, e["quality"], e["fps"], e["bitrate"], h264))

    def uri(self, p, media2):
        host = self.args.stream_host or "127.0.0.1"
        return "rtsp://%s:%d/Streaming/ch%02d/%d%s" % (host, self.rtsp_port, p["ch"], p["k"], "/m2" if media2 else "")

    def xaddr(self, key):
        return "http://127.0.0.1:%d%s" % (self.port, self.paths[key])

    def has_media1(self):
        return self.args.media in ("1", "both")

    def has_media2(self):
        return self.args.media in ("2", "both")

    def body_for(self, op, req):
        tt = NS["tt"]
        if op == "GetSystemDateAndTime":
            u = self.utc()
            return ('<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>'
                    '<tt:DateTimeType>%s</tt:DateTimeType><tt:DaylightSavings>%s</tt:DaylightSavings>'
                    '<tt:TimeZone><tt:TZ>%s</tt:TZ></tt:TimeZone>'
                    '<tt:UTCDateTime><tt:Date><tt:Year>%d</tt:Year><tt:Month>%d</tt:Month><tt:Day>%d</tt:Day></tt:Date>'
                    '<tt:Time><tt:Hour>%d</tt:Hour><tt:Minute>%d</tt:Minute><tt:Second>%d</tt:Second></tt:Time>'
                    '</tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>'
                    % ("Manual" if self.manual else "NTP", "true" if self.dst else "false", esc(self.tz), u.year, u.month, u.day, u.hour, u.minute,
                       u.second))
        if op == "SetSystemDateAndTime":
            mode = req.findtext("tds:DateTimeType", "", NS)
            d = req.find("tds:UTCDateTime", NS)
            if d is not None:
                try:
                    when = datetime.datetime(int(d.findtext("tt:Date/tt:Year", "0", NS)),
                                             int(d.findtext("tt:Date/tt:Month", "0", NS)),
                                             int(d.findtext("tt:Date/tt:Day", "0", NS)),
                                             int(d.findtext("tt:Time/tt:Hour", "0", NS)),
                                             int(d.findtext("tt:Time/tt:Minute", "0", NS)),
                                             int(d.findtext("tt:Time/tt:Second", "0", NS)),
                                             tzinfo=datetime.timezone.utc).timestamp()
                    self.clock_offset = when - time.time()
                except ValueError:
                    return None
            self.manual = mode == "Manual"
            tz = req.findtext("tds:TimeZone/tt:TZ", None, NS)
            if tz is not None:
                self.tz = tz.strip()
            self.dst = (req.findtext("tds:DaylightSavings", "false", NS) or "").strip() == "true"
            event("clock-set", camera=self.index, mode=mode, offset=int(self.clock_offset), tz=self.tz or "-")
            return "<tds:SetSystemDateAndTimeResponse/>"
        if op == "GetCapabilities":
            media = ""
            if self.has_media1():
                media = ('<tt:Media><tt:XAddr>%s</tt:XAddr><tt:StreamingCapabilities><tt:RTPMulticast>false'
                         '</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP>'
                         '</tt:StreamingCapabilities></tt:Media>' % self.xaddr("media"))
            media += '<tt:Imaging><tt:XAddr>%s</tt:XAddr></tt:Imaging>' % self.xaddr("imaging")
            if self.args.ptz:
                media += '<tt:PTZ><tt:XAddr>%s</tt:XAddr></tt:PTZ>' % self.xaddr("ptz")
            media = ('<tt:Analytics><tt:XAddr>%s</tt:XAddr><tt:RuleSupport>true</tt:RuleSupport>'
                     '<tt:AnalyticsModuleSupport>true</tt:AnalyticsModuleSupport></tt:Analytics>'
                     % self.xaddr("analytics")) + media
            media += ('<tt:Events><tt:XAddr>%s</tt:XAddr><tt:WSSubscriptionPolicySupport>true'
                      '</tt:WSSubscriptionPolicySupport><tt:WSPullPointSupport>%s</tt:WSPullPointSupport>'
                      '<tt:WSPausableSubscriptionManagerInterfaceSupport>false'
                      '</tt:WSPausableSubscriptionManagerInterfaceSupport></tt:Events>'
                      % (self.xaddr("events"), "false" if self.args.no_pullpoint else "true"))
            ext = "" if self.args.no_extension else (
                '<tt:Extension><tt:DeviceIO><tt:XAddr>%s</tt:XAddr><tt:VideoSources>%d</tt:VideoSources>'
                '</tt:DeviceIO></tt:Extension>' % (self.xaddr("device"), self.args.sources))
            return ('<tds:GetCapabilitiesResponse><tds:Capabilities>'
                    '<tt:Device><tt:XAddr>%s</tt:XAddr><tt:System><tt:FirmwareUpgrade>true</tt:FirmwareUpgrade>'
                    '</tt:System><tt:Unknown><tt:Kept>1</tt:Kept></tt:Unknown></tt:Device>%s%s'
                    '</tds:Capabilities></tds:GetCapabilitiesResponse>' % (self.xaddr("device"), media, ext))
        if op == "GetServices":
            inc = (req.findtext("tds:IncludeCapability", "false", NS) or "").strip() == "true"
            out = ['<tds:GetServicesResponse>']
            items = [(NS["tds"], "device",
                      '<tds:Capabilities><tds:System FirmwareUpgrade="true" DiscoveryBye="true"/></tds:Capabilities>')]
            if self.has_media1():
                items.append((NS["trt"], "media", '<trt:Capabilities SnapshotUri="true" OSD="true"/>'))
            if self.has_media2():
                items.append((NS["tr2"], "media2", '<tr2:Capabilities SnapshotUri="true" OSD="true"/>'))
            if self.args.ptz:
                items.append((NS["tptz"], "ptz", '<tptz:Capabilities EFlip="false" Reverse="false"/>'))
            items.append((NS["timg"], "imaging", '<timg:Capabilities/>'))
            items.append((NS["tev"], "events", '<tev:Capabilities WSPullPointSupport="%s"/>'
                          % ("false" if self.args.no_pullpoint else "true")))
            items.append((NS["tan"], "analytics", '<tan:Capabilities RuleSupport="true" AnalyticsModuleSupport="true"/>'))
            for ns_uri, key, caps in items:
                out.append('<tds:Service><tds:Namespace>%s</tds:Namespace><tds:XAddr>%s</tds:XAddr>%s'
                           '<tds:Version><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tds:Version></tds:Service>'
                           % (ns_uri, self.xaddr(key),
                              ('<tds:Capabilities>%s</tds:Capabilities>' % caps) if inc else ""))
            out.append('</tds:GetServicesResponse>')
            return "".join(out)
        if op == "GetUsers":
            return ('<tds:GetUsersResponse><tds:User><tt:Username>%s</tt:Username>'
                    '<tt:UserLevel>Administrator</tt:UserLevel></tds:User></tds:GetUsersResponse>' % esc(self.user))
        settings = self.settings_body(op, req)
        if settings is not None:
            return settings
        if op == "GetDeviceInformation":
            return ('<tds:GetDeviceInformationResponse><tds:Manufacturer>Simcam</tds:Manufacturer>'
                    '<tds:Model>SC-%d</tds:Model><tds:FirmwareVersion>1.0.%d</tds:FirmwareVersion>'
                    '<tds:SerialNumber>SIM%06d</tds:SerialNumber><tds:HardwareId>HW1</tds:HardwareId>'
                    '</tds:GetDeviceInformationResponse>' % (self.args.sources, self.index, self.index))
        return None

    def settings_body(self, op, req):
        """Network, NTP, users and maintenance of the device service, kept as state."""
        n = self.net
        if op == "GetNetworkInterfaces":
            cfg = ("<tt:Manual><tt:Address>%s</tt:Address><tt:PrefixLength>%d</tt:PrefixLength></tt:Manual>"
                   % (n["address"], n["prefix"])) if not n["dhcp"] else (
                   "<tt:FromDHCP><tt:Address>%s</tt:Address><tt:PrefixLength>%d</tt:PrefixLength></tt:FromDHCP>"
                   % (n["address"], n["prefix"]))
            hw = ":".join(self.mac[i:i + 2] for i in range(0, 12, 2))
            return ('<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token="%s"><tt:Enabled>true</tt:Enabled>'
                    '<tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>%s</tt:HwAddress><tt:MTU>%d</tt:MTU></tt:Info>'
                    '<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config>%s<tt:DHCP>%s</tt:DHCP></tt:Config></tt:IPv4>'
                    '</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>'
                    % (n["token"], hw, n["mtu"], cfg, "true" if n["dhcp"] else "false"))
        if op == "SetNetworkInterfaces":
            if (req.findtext("tds:InterfaceToken", "", NS) or "").strip() != n["token"]:
                return "FAULT:InvalidArgVal:InvalidNetworkInterface"
            v4 = req.find("tds:NetworkInterface/tt:IPv4", NS)
            if v4 is not None:
                if (v4.findtext("tt:DHCP", "false", NS) or "").strip() == "true":
                    n["dhcp"] = True
                else:
                    addr = (v4.findtext("tt:Manual/tt:Address", "", NS) or "").strip()
                    try:
                        socket.inet_aton(addr)
                        prefix = int(v4.findtext("tt:Manual/tt:PrefixLength", str(n["prefix"]), NS))
                    except (OSError, ValueError):
                        return "FAULT:InvalidArgVal:InvalidIPv4Address"
                    n.update(address=addr, prefix=prefix, dhcp=False)
            event("network-set", camera=self.index, address=n["address"], prefix=n["prefix"], dhcp=int(n["dhcp"]))
            return "<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded></tds:SetNetworkInterfacesResponse>"
        if op == "GetDNS":
            return ('<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP><tt:DNSManual>'
                    '<tt:Type>IPv4</tt:Type><tt:IPv4Address>%s</tt:IPv4Address></tt:DNSManual></tds:DNSInformation>'
                    '</tds:GetDNSResponse>' % n["dns"])
        if op == "SetDNS":
            n["dns"] = (req.findtext("tds:DNSManual/tt:IPv4Address", n["dns"], NS) or "").strip()
            event("dns-set", camera=self.index, dns=n["dns"])
            return "<tds:SetDNSResponse/>"
        if op == "GetNetworkDefaultGateway":
            return ('<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>%s</tt:IPv4Address>'
                    '</tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>' % n["gateway"])
        if op == "SetNetworkDefaultGateway":
            n["gateway"] = (req.findtext("tds:IPv4Address", n["gateway"], NS) or "").strip()
            event("gateway-set", camera=self.index, gateway=n["gateway"])
            return "<tds:SetNetworkDefaultGatewayResponse/>"
        if op == "GetNetworkProtocols":
            return "<tds:GetNetworkProtocolsResponse>%s</tds:GetNetworkProtocolsResponse>" % "".join(
                "<tds:NetworkProtocols><tt:Name>%s</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>%d</tt:Port>%s"
                "</tds:NetworkProtocols>" % (name, n[name.lower()], "".join(
                    "<tt:Port>%d</tt:Port>" % q for q in (n["http_more"] if name == "HTTP" else [])))
                for name in ("HTTP", "HTTPS", "RTSP"))
        if op == "SetNetworkProtocols":
            # A protocol's ports are the ones listed: a port left out is closed.
            for p in req.findall("tds:NetworkProtocols", NS):
                name = (p.findtext("tt:Name", "", NS) or "").strip()
                ports = [int(q.text or "0") for q in p.findall("tt:Port", NS)]
                if name.lower() in ("http", "https", "rtsp") and ports:
                    n[name.lower()] = ports[0]
                    if name.lower() == "http":
                        n["http_more"] = ports[1:]
            event("protocols-set", camera=self.index, http=n["http"], rtsp=n["rtsp"],
                  http_ports=",".join(str(q) for q in [n["http"]] + n["http_more"]))
            return "<tds:SetNetworkProtocolsResponse/>"
        if op == "GetNTP":
            field = {"IPv4": "IPv4Address", "IPv6": "IPv6Address", "DNS": "DNSname"}[self.ntp["type"]]
            return ('<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>false</tt:FromDHCP><tt:NTPManual>'
                    '<tt:Type>%s</tt:Type><tt:%s>%s</tt:%s></tt:NTPManual></tds:NTPInformation></tds:GetNTPResponse>'
                    % (self.ntp["type"], field, esc(self.ntp["server"]), field))
        if op == "SetNTP":
            m = req.find("tds:NTPManual", NS)
            if m is not None:
                kind = (m.findtext("tt:Type", "IPv4", NS) or "").strip()
                if kind not in ("IPv4", "IPv6", "DNS"):
                    return "FAULT:InvalidArgVal:InvalidType"
                field = {"IPv4": "IPv4Address", "IPv6": "IPv6Address", "DNS": "DNSname"}[kind]
                self.ntp = {"type": kind, "server": (m.findtext("tt:" + field, "", NS) or "").strip()}
            event("ntp-set", camera=self.index, type=self.ntp["type"], server=self.ntp["server"] or "-")
            return "<tds:SetNTPResponse/>"
        if op == "SetUser":
            for u in req.findall("tds:User", NS):
                event("user-set", camera=self.index, user=(u.findtext("tt:Username", "", NS) or "").strip(),
                      level=(u.findtext("tt:UserLevel", "", NS) or "").strip())
            return "<tds:SetUserResponse/>"
        if op == "SystemReboot":
            event("reboot", camera=self.index)
            self.subs.clear()
            return "<tds:SystemRebootResponse><tds:Message>Rebooting in 5 seconds</tds:Message></tds:SystemRebootResponse>"
        if op == "SetSystemFactoryDefault":
            if self.args.refuse_restore:
                event("factory-default", camera=self.index, status="refused")
                return "FAULT:ActionNotSupported:FactoryDefaultRefused"
            event("factory-default", camera=self.index, kind=(req.findtext("tds:FactoryDefault", "", NS) or "").strip())
            self.reset_settings()
            return "<tds:SetSystemFactoryDefaultResponse/>"
        if op == "StartFirmwareUpgrade":
            event("firmware-start", camera=self.index)
            return ('<tds:StartFirmwareUpgradeResponse><tds:UploadUri>http://%s:%d/firmware/upload</tds:UploadUri>'
                    '<tds:UploadDelay>%s</tds:UploadDelay><tds:ExpectedDownTime>PT1M30S</tds:ExpectedDownTime>'
                    '</tds:StartFirmwareUpgradeResponse>' % (self.args.upload_host, self.port, self.args.upload_delay))
        return None

    def analytics_body(self, op, req):
        token = (req.findtext("tan:ConfigurationToken", "", NS) or "").strip()
        if not re.fullmatch(r"VAC_\d+", token):
            return "FAULT:InvalidArgVal:NoConfig"
        if op == "GetRules":
            return "<tan:GetRulesResponse>%s</tan:GetRulesResponse>" % "".join(self.rules)
        if op == "GetAnalyticsModules":
            return "<tan:GetAnalyticsModulesResponse>%s</tan:GetAnalyticsModulesResponse>" % "".join(self.modules)
        if op in ("ModifyRules", "ModifyAnalyticsModules"):
            rules = op == "ModifyRules"
            items = req.findall("tan:Rule" if rules else "tan:AnalyticsModule", NS)
            store = self.rules if rules else self.modules
            for item in items:
                name = item.get("Name")
                idx = [i for i, x in enumerate(store) if ET.fromstring(x).get("Name") == name]
                if not idx:
                    return "FAULT:InvalidArgVal:NoSuchRule"
                store[idx[0]] = ET.tostring(item, encoding="unicode")
                values = {i.get("Name"): i.get("Value") for i in item.findall("tt:Parameters/tt:SimpleItem", NS)}
                if rules:
                    cells = unpack_bits(base64.b64decode(values.get("ActiveCells", "")))
                    event("rules-set", camera=self.index, rule=name, type=item.get("Type"), cells=cells.hex() or "-",
                          mincount=values.get("MinCount", "-"))
                else:
                    event("modules-set", camera=self.index, module=name, type=item.get("Type"),
                          sensitivity=values.get("Sensitivity", "-"))
            return "<tan:%sResponse/>" % op
        return None

    def osd_body(self, op, req, pre):
        def osd_xml(o):
            # A font colour, when the OSD has one, as a YCbCr colour.
            color = ""
            if o.get("color"):
                yy, cb, cr = o["color"].split(",")
                color = ('<tt:FontColor><tt:Color X="%s" Y="%s" Z="%s" Colorspace="http://www.onvif.org/ver10/'
                         'colorspace/YCbCr"/></tt:FontColor>' % (yy, cb, cr))
            if o["type"] == "DateAndTime":
                text = ("<tt:Type>DateAndTime</tt:Type><tt:DateFormat>%s</tt:DateFormat><tt:TimeFormat>%s</tt:TimeFormat>"
                        "<tt:FontSize>%s</tt:FontSize>%s" % (esc(o["date"]), esc(o["time"]), o["font"], color))
            else:
                text = ("<tt:Type>Plain</tt:Type><tt:FontSize>%s</tt:FontSize>%s<tt:PlainText>%s</tt:PlainText>"
                        % (o["font"], color, esc(o["text"])))
            return ('<%s:OSDs token="%s"><tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken>'
                    '<tt:Type>Text</tt:Type><tt:Position><tt:Type>Custom</tt:Type><tt:Pos x="%s" y="%s"/></tt:Position>'
                    '<tt:TextString>%s</tt:TextString></%s:OSDs>' % (pre, o["token"], o["x"], o["y"], text, pre))
        if op == "GetOSDOptions":
            return ('<%s:GetOSDOptionsResponse><%s:OSDOptions><tt:MaximumNumberOfOSDs Total="4"/>'
                    '<tt:Type>Text</tt:Type><tt:PositionOption>Custom</tt:PositionOption><tt:TextOption>'
                    '<tt:Type>Plain</tt:Type><tt:Type>DateAndTime</tt:Type>%s'
                    '<tt:TimeFormat>HH:mm:ss</tt:TimeFormat><tt:TimeFormat>hh:mm:ss tt</tt:TimeFormat></tt:TextOption>'
                    '</%s:OSDOptions></%s:GetOSDOptionsResponse>'
                    % (pre, pre, "".join("<tt:DateFormat>%s</tt:DateFormat>" % f for f in
                                         ("MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd")), pre, pre))
        if op == "GetOSDs":
            return "<%s:GetOSDsResponse>%s</%s:GetOSDsResponse>" % (pre, "".join(osd_xml(o) for o in self.osds), pre)
        if op in ("CreateOSD", "SetOSD"):
            o = req.find("%s:OSD" % pre, NS)
            if o is None:
                return "FAULT:InvalidArgVal:NoOSD"
            ts = o.find("tt:TextString", NS)
            pos = o.find("tt:Position/tt:Pos", NS)
            kind = (ts.findtext("tt:Type", "", NS) or "").strip() if ts is not None else ""
            if kind not in ("DateAndTime", "Plain") or pos is None:
                return "FAULT:InvalidArgVal:InvalidOSD"
            entry = {"token": o.get("token") or "OSD_%d" % (len(self.osds) + 1), "type": kind,
                     "x": pos.get("x", "0"), "y": pos.get("y", "0"),
                     "font": (ts.findtext("tt:FontSize", "32", NS) or "32").strip()}
            # An OSD set without a font colour gets the camera's default one: none kept.
            col = ts.find("tt:FontColor/tt:Color", NS)
            entry["color"] = ",".join(col.get(k, "0") for k in ("X", "Y", "Z")) if col is not None else ""
            if kind == "DateAndTime":
                entry.update(date=(ts.findtext("tt:DateFormat", "", NS) or "").strip(),
                             time=(ts.findtext("tt:TimeFormat", "", NS) or "").strip())
            else:
                entry["text"] = ts.findtext("tt:PlainText", "", NS) or ""
            others = [x for x in self.osds if x["token"] != entry["token"]]
            if op == "SetOSD" and len(others) == len(self.osds):
                return "FAULT:InvalidArgVal:NoOSD"
            self.osds = others + [entry] if op == "CreateOSD" else [
                entry if x["token"] == entry["token"] else x for x in self.osds]
            event("osd-" + ("create" if op == "CreateOSD" else "set"), camera=self.index, token=entry["token"],
                  type=kind, x=entry["x"], y=entry["y"], text=entry.get("text", entry.get("date", "")) or "-",
                  font=entry["font"], color=entry["color"] or "-")
            if op == "CreateOSD":
                return "<%s:CreateOSDResponse><%s:OSDToken>%s</%s:OSDToken></%s:CreateOSDResponse>" % (
                    pre, pre, entry["token"], pre, pre)
            return "<%s:SetOSDResponse/>" % pre
        if op == "DeleteOSD":
            token = (req.findtext("%s:OSDToken" % pre, "", NS) or "").strip()
            before = len(self.osds)
            self.osds = [x for x in self.osds if x["token"] != token]
            event("osd-delete", camera=self.index, token=token, found=int(before != len(self.osds)))
            return "<%s:DeleteOSDResponse/>" % pre if before != len(self.osds) else "FAULT:InvalidArgVal:NoOSD"
        return None

    def media_body(self, op, req, media2):
        pre = "tr2" if media2 else "trt"
        osd = self.osd_body(op, req, pre)
        if osd is not None:
            return osd
        if op == "GetProfiles":
            out = ['<%s:GetProfilesResponse>' % pre]
            for p in self.profiles():
                src_token = "" if self.args.no_source_token else "<tt:SourceToken>%s</tt:SourceToken>" % p["source"]
                res = "" if self.args.no_resolution else (
                    "<tt:Resolution><tt:Width>%d</tt:Width><tt:Height>%d</tt:Height></tt:Resolution>" % (p["w"], p["h"]))
                vsc = ('<tt:Name>vsc%d</tt:Name><tt:UseCount>1</tt:UseCount>%s'
                       '<tt:Bounds x="0" y="0" width="1920" height="1080"/>' % (p["ch"], src_token))
                vec = self.encoder_xml(p, res)
                # A PTZ camera's profiles carry the PTZ configuration of their source.
                ptz = ""
                if self.args.ptz:
                    ptz = ('<tt:Name>ptz%d</tt:Name><tt:UseCount>%d</tt:UseCount><tt:NodeToken>PTZNode_%d</tt:NodeToken>'
                           '<tt:DefaultContinuousPanTiltVelocitySpace>http://www.onvif.org/ver10/tptz/PanTiltSpaces/'
                           'VelocityGenericSpace</tt:DefaultContinuousPanTiltVelocitySpace>'
                           '<tt:DefaultContinuousZoomVelocitySpace>http://www.onvif.org/ver10/tptz/ZoomSpaces/'
                           'VelocityGenericSpace</tt:DefaultContinuousZoomVelocitySpace>'
                           '<tt:DefaultPTZTimeout>PT5S</tt:DefaultPTZTimeout>' % (p["ch"], self.args.profiles, p["ch"]))
                if media2:
                    out.append('<tr2:Profiles token="%s" fixed="true"><tr2:Name>%s</tr2:Name><tr2:Configurations>'
                               '<tr2:VideoSource token="VSC_%d">%s</tr2:VideoSource>'
                               '<tr2:VideoEncoder token="VEC_%s">%s</tr2:VideoEncoder>'
                               '<tr2:Analytics token="VAC_%d"><tt:Name>va</tt:Name><tt:UseCount>1</tt:UseCount>'
                               '</tr2:Analytics>%s</tr2:Configurations></tr2:Profiles>'
                               % (p["token"], p["name"], p["ch"], vsc, p["token"], vec, p["ch"],
                                  '<tr2:PTZ token="PTZ_%d">%s</tr2:PTZ>' % (p["ch"], ptz) if ptz else ""))
                else:
                    out.append('<trt:Profiles token="%s" fixed="true"><tt:Name>%s</tt:Name>'
                               '<tt:VideoSourceConfiguration token="VSC_%d">%s</tt:VideoSourceConfiguration>'
                               '<tt:VideoEncoderConfiguration token="VEC_%s">%s</tt:VideoEncoderConfiguration>'
                               '<tt:VideoAnalyticsConfiguration token="VAC_%d"><tt:Name>va</tt:Name>'
                               '<tt:UseCount>1</tt:UseCount></tt:VideoAnalyticsConfiguration>%s'
                               '</trt:Profiles>' % (p["token"], p["name"], p["ch"], vsc, p["token"], vec, p["ch"],
                                                    '<tt:PTZConfiguration token="PTZ_%d">%s</tt:PTZConfiguration>'
                                                    % (p["ch"], ptz) if ptz else ""))
            out.append('</%s:GetProfilesResponse>' % pre)
            return "".join(out)
        if op == "GetVideoSources" and not media2:
            return "<trt:GetVideoSourcesResponse>%s</trt:GetVideoSourcesResponse>" % "".join(
                '<trt:VideoSources token="%s"><tt:Framerate>25</tt:Framerate><tt:Resolution><tt:Width>1920</tt:Width>'
                '<tt:Height>1080</tt:Height></tt:Resolution></trt:VideoSources>' % src for src in self.sources())
        if op == "GetVideoEncoderConfiguration" and not media2:
            token = (req.findtext("trt:ConfigurationToken", "", NS) or "").strip()
            for p in self.profiles():
                if "VEC_" + p["token"] == token:
                    return ('<trt:GetVideoEncoderConfigurationResponse><trt:Configuration token="%s">%s'
                            '</trt:Configuration></trt:GetVideoEncoderConfigurationResponse>'
                            % (token, self.encoder_xml(p)))
            return "FAULT:InvalidArgVal:NoConfig"
        if op == "SetVideoEncoderConfiguration" and not media2:
            cfg = req.find("trt:Configuration", NS)
            token = cfg.get("token", "") if cfg is not None else ""
            for p in self.profiles():
                if "VEC_" + p["token"] == token:
                    try:
                        w = int(cfg.findtext("tt:Resolution/tt:Width", "0", NS))
                        h = int(cfg.findtext("tt:Resolution/tt:Height", "0", NS))
                        enc = {"encoding": (cfg.findtext("tt:Encoding", "", NS) or "").strip(), "w": w, "h": h,
                               "quality": float(cfg.findtext("tt:Quality", "0", NS)),
                               "fps": int(cfg.findtext("tt:RateControl/tt:FrameRateLimit", "0", NS)),
                               "bitrate": int(cfg.findtext("tt:RateControl/tt:BitrateLimit", "0", NS))}
                        if cfg.find("tt:H264", NS) is not None:
                            enc["gov"] = int(cfg.findtext("tt:H264/tt:GovLength", "0", NS))
                            enc["profile"] = (cfg.findtext("tt:H264/tt:H264Profile", "", NS) or "").strip()
                    except ValueError:
                        return "FAULT:InvalidArgVal:ConfigModify"
                    if (w, h) not in [(1920, 1080), (1280, 720), (640, 360), (320, 180)]:
                        return "FAULT:InvalidArgVal:ConfigModify"
                    self.encoders[p["token"]] = enc
                    event("encoder-set", camera=self.index, profile=p["token"], encoding=enc["encoding"],
                          size="%dx%d" % (w, h), quality=enc["quality"], fps=enc["fps"], bitrate=enc["bitrate"],
                          gov=enc.get("gov", "-"), h264=enc.get("profile", "-"),
                          persist=(req.findtext("trt:ForcePersistence", "", NS) or "").strip())
                    return "<trt:SetVideoEncoderConfigurationResponse/>"
            return "FAULT:InvalidArgVal:NoConfig"
        if op == "GetVideoEncoderConfigurationOptions" and not media2:
            res = "".join("<tt:ResolutionsAvailable><tt:Width>%d</tt:Width><tt:Height>%d</tt:Height>"
                          "</tt:ResolutionsAvailable>" % wh for wh in [(1920, 1080), (1280, 720), (640, 360), (320, 180)])
            return ('<trt:GetVideoEncoderConfigurationOptionsResponse><trt:Options>'
                    '<tt:QualityRange><tt:Min>1</tt:Min><tt:Max>10</tt:Max></tt:QualityRange>'
                    '<tt:H264>%s<tt:GovLengthRange><tt:Min>1</tt:Min><tt:Max>100</tt:Max></tt:GovLengthRange>'
                    '<tt:FrameRateRange><tt:Min>1</tt:Min><tt:Max>30</tt:Max></tt:FrameRateRange>'
                    '<tt:EncodingIntervalRange><tt:Min>1</tt:Min><tt:Max>1</tt:Max></tt:EncodingIntervalRange>'
                    '<tt:H264ProfilesSupported>Baseline</tt:H264ProfilesSupported>'
                    '<tt:H264ProfilesSupported>Main</tt:H264ProfilesSupported>'
                    '<tt:H264ProfilesSupported>High</tt:H264ProfilesSupported></tt:H264>'
                    '<tt:Extension><tt:H264>%s<tt:GovLengthRange><tt:Min>1</tt:Min><tt:Max>100</tt:Max></tt:GovLengthRange>'
                    '<tt:FrameRateRange><tt:Min>1</tt:Min><tt:Max>30</tt:Max></tt:FrameRateRange>'
                    '<tt:EncodingIntervalRange><tt:Min>1</tt:Min><tt:Max>1</tt:Max></tt:EncodingIntervalRange>'
                    '<tt:H264ProfilesSupported>Main</tt:H264ProfilesSupported><tt:BitrateRange><tt:Min>32</tt:Min>'
                    '<tt:Max>4096</tt:Max></tt:BitrateRange></tt:H264></tt:Extension></trt:Options>'
                    '</trt:GetVideoEncoderConfigurationOptionsResponse>' % (res, res))
        if op == "GetSnapshotUri":
            token = (req.findtext("%s:ProfileToken" % pre, "", NS) or "").strip()
            for p in self.profiles():
                if p["token"] == token:
                    uri = "http://%s:%d/Snapshot/Ch%02d_%d.JPG" % (self.args.stream_host or "127.0.0.1", self.port,
                                                                  p["ch"], p["k"])
                    if media2:
                        return '<tr2:GetSnapshotUriResponse><tr2:Uri>%s</tr2:Uri></tr2:GetSnapshotUriResponse>' % uri
                    return ('<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>%s</tt:Uri>'
                            '<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>'
                            '<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>'
                            '</trt:MediaUri></trt:GetSnapshotUriResponse>' % uri)
            return "FAULT:InvalidArgVal:NoProfile"
        if op == "GetStreamUri":
            token = (req.findtext("%s:ProfileToken" % pre, "", NS) or "").strip()
            for p in self.profiles():
                if p["token"] == token:
                    if media2:
                        return '<tr2:GetStreamUriResponse><tr2:Uri>%s</tr2:Uri></tr2:GetStreamUriResponse>' % (
                            self.uri(p, True))
                    return ('<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>%s</tt:Uri>'
                            '<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>'
                            '<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>'
                            '</trt:MediaUri></trt:GetStreamUriResponse>' % self.uri(p, False))
            return "FAULT:InvalidArgVal:NoProfile"
        return None

    def ptz_body(self, op, req):
        profile = (req.findtext("tptz:ProfileToken", "", NS) or "").strip()
        if profile not in [p["token"] for p in self.profiles()]:
            return "FAULT:InvalidArgVal:NoProfile"
        if op == "ContinuousMove":
            pt = req.find("tptz:Velocity/tt:PanTilt", NS)
            zm = req.find("tptz:Velocity/tt:Zoom", NS)
            event("ptz-move", camera=self.index, profile=profile,
                  pan=pt.get("x") if pt is not None else "-", tilt=pt.get("y") if pt is not None else "-",
                  zoom=zm.get("x") if zm is not None else "-",
                  space=(pt.get("space", "") if pt is not None else "").rsplit("/", 1)[-1] or "-")
            return "<tptz:ContinuousMoveResponse/>"
        if op == "Stop":
            event("ptz-stop", camera=self.index, profile=profile,
                  pantilt=(req.findtext("tptz:PanTilt", "", NS) or "").strip(),
                  zoom=(req.findtext("tptz:Zoom", "", NS) or "").strip())
            return "<tptz:StopResponse/>"
        presets = self.node_presets.setdefault(int(profile.split("_")[1]), {})
        if op == "SetPreset":
            name = (req.findtext("tptz:PresetName", "", NS) or "").strip()
            token = (req.findtext("tptz:PresetToken", "", NS) or "").strip()
            if token and token not in presets:
                return "FAULT:InvalidArgVal:NoToken"
            if not token:
                # The camera chooses the token, as cameras do: never the name.
                token = str(self.next_preset)
                self.next_preset += 1
            presets[token] = name or presets.get(token, "")
            event("preset-set", camera=self.index, profile=profile, preset=name or "-", token=token)
            return "<tptz:SetPresetResponse><tptz:PresetToken>%s</tptz:PresetToken></tptz:SetPresetResponse>" % esc(token)
        if op == "GetPresets":
            return "<tptz:GetPresetsResponse>%s</tptz:GetPresetsResponse>" % "".join(
                '<tptz:Preset token="%s"><tt:Name>%s</tt:Name><tt:PTZPosition><tt:PanTilt x="0" y="0"/>'
                '<tt:Zoom x="0"/></tt:PTZPosition></tptz:Preset>' % (esc(t), esc(n)) for t, n in presets.items())
        if op == "GetStatus":
            return ('<tptz:GetStatusResponse><tptz:PTZStatus><tt:Position><tt:PanTilt x="0" y="0" space="http://'
                    'www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace"/><tt:Zoom x="0" space="http://'
                    'www.onvif.org/ver10/tptz/ZoomSpaces/PositionGenericSpace"/></tt:Position><tt:MoveStatus>'
                    '<tt:PanTilt>IDLE</tt:PanTilt><tt:Zoom>IDLE</tt:Zoom></tt:MoveStatus><tt:UtcTime>%s</tt:UtcTime>'
                    '</tptz:PTZStatus></tptz:GetStatusResponse>' % self.utc().strftime("%Y-%m-%dT%H:%M:%SZ"))
        if op == "GotoPreset":
            token = (req.findtext("tptz:PresetToken", "", NS) or "").strip()
            event("preset-goto", camera=self.index, token=token or "-", found=int(token in presets),
                  preset=presets.get(token) or "-")
            if token not in presets:
                return "FAULT:InvalidArgVal:NoToken"
            return "<tptz:GotoPresetResponse/>"
        if op == "RemovePreset":
            token = (req.findtext("tptz:PresetToken", "", NS) or "").strip()
            event("preset-remove", camera=self.index, token=token or "-", found=int(token in presets),
                  preset=presets.get(token) or "-")
            if presets.pop(token, None) is None:
                return "FAULT:InvalidArgVal:NoToken"
            return "<tptz:RemovePresetResponse/>"
        if op == "GetPresetTours":
            if self.args.no_tours:
                return "<tptz:GetPresetToursResponse/>"
            return ('<tptz:GetPresetToursResponse><tptz:PresetTour token="tour1"><tt:Name>Tour 1</tt:Name>'
                    '</tptz:PresetTour></tptz:GetPresetToursResponse>')
        if op == "OperatePresetTour":
            event("tour", camera=self.index, token=(req.findtext("tptz:PresetTourToken", "", NS) or "").strip(),
                  op=(req.findtext("tptz:Operation", "", NS) or "").strip())
            return "<tptz:OperatePresetTourResponse/>"
        return None

    def imaging_body(self, op, req):
        source = (req.findtext("timg:VideoSourceToken", "", NS) or "").strip()
        if source not in self.sources():
            return "FAULT:InvalidArgVal:NoSource"
        if op == "GetImagingSettings":
            return ("<timg:GetImagingSettingsResponse>%s</timg:GetImagingSettingsResponse>"
                    % ET.tostring(self.imaging, encoding="unicode").replace("tt:ImagingSettings", "timg:ImagingSettings"))
        if op == "GetOptions":
            rng = lambda name, lo, hi: "<tt:%s><tt:Min>%d</tt:Min><tt:Max>%d</tt:Max></tt:%s>" % (name, lo, hi, name)
            return ("<timg:GetOptionsResponse><timg:ImagingOptions>%s%s%s%s<tt:IrCutFilterModes>ON</tt:IrCutFilterModes>"
                    "<tt:IrCutFilterModes>OFF</tt:IrCutFilterModes><tt:IrCutFilterModes>AUTO</tt:IrCutFilterModes>"
                    "</timg:ImagingOptions></timg:GetOptionsResponse>"
                    % (rng("Brightness", 0, 255), rng("ColorSaturation", 0, 100), rng("Contrast", 0, 100),
                       rng("Sharpness", 0, 100)))
        if op == "SetImagingSettings":
            new = req.find("timg:ImagingSettings", NS)
            if new is None:
                return "FAULT:InvalidArgVal:NoImagingSettings"
            new.tag = "{%s}ImagingSettings" % NS["tt"]
            self.imaging = new
            f = lambda path: (new.findtext(path, "-", NS) or "-").strip()
            event("imaging-set", camera=self.index, brightness=f("tt:Brightness"), contrast=f("tt:Contrast"),
                  saturation=f("tt:ColorSaturation"), sharpness=f("tt:Sharpness"), ircut=f("tt:IrCutFilter"),
                  backlight=f("tt:BacklightCompensation/tt:Mode"), wdr=f("tt:WideDynamicRange/tt:Mode"),
                  wdrlevel=f("tt:WideDynamicRange/tt:Level"), wb=f("tt:WhiteBalance/tt:Mode"),
                  exposure=f("tt:Exposure/tt:Mode"))
            return "<timg:SetImagingSettingsResponse/>"
        if op == "Move":
            speed = (req.findtext("timg:Focus/tt:Continuous/tt:Speed", "", NS) or "").strip()
            event("focus-move", camera=self.index, source=source, speed=speed or "-")
            return "<timg:MoveResponse/>"
        if op == "Stop":
            event("focus-stop", camera=self.index, source=source)
            return "<timg:StopResponse/>"
        return None

    # ---- events
    def topic_ns(self):
        # With --envelope-ns the prefixes are declared once, on the Envelope.
        if self.args.envelope_ns:
            return ""
        return ' xmlns:%s="%s"' % (self.args.topic_prefix, TOPICS_NS)

    def note(self, kind, ch, active, init=False, disk_no=None):
        """One NotificationMessage of a state (or of a disk failure)."""
        now = self.utc().strftime("%Y-%m-%dT%H:%M:%SZ")
        pre = self.args.topic_prefix
        if kind in ("disk-full", "disk-error"):
            leaf = "HardDiskFull" if kind == "disk-full" else "HardDiskError"
            topic = '%s:Device/HardwareFailure/vnd:%s' % (pre, leaf)
            src, data = "", '<tt:SimpleItem Name="HardDiskNo" Value="%s"/>' % esc(disk_no)
            extra = "" if self.args.envelope_ns else ' xmlns:vnd="%s"' % VENDOR_TOPICS_NS
        else:
            path, item, src_name = EVENT_TOPICS["motion-alarm" if kind == "motion" and self.args.motion_alarm_topic
                                                 else kind]
            topic = "%s:%s" % (pre, path)
            token = ("DigitalInput_%d" % (ch - 1) if kind == "input" else
                     "VSC_%d" % ch if src_name == "VideoSourceConfigurationToken" else "VideoSource_%d" % (ch - 1))
            src = '<tt:SimpleItem Name="%s" Value="%s"/>' % (src_name, token)
            data = '<tt:SimpleItem Name="%s" Value="%s"/>' % (item, "true" if active else "false")
            extra = ""
        return ('<wsnt:NotificationMessage><wsnt:Topic Dialect="http://www.onvif.org/ver10/tev/topicExpression/'
                'ConcreteSet"%s%s>%s</wsnt:Topic><wsnt:Message><tt:Message UtcTime="%s" PropertyOperation="%s">'
                '<tt:Source>%s</tt:Source><tt:Data>%s</tt:Data></tt:Message></wsnt:Message>'
                '</wsnt:NotificationMessage>' % (self.topic_ns(), extra, topic, now,
                                                 "Initialized" if init else "Changed", src, data))

    def event_properties(self):
        """GetEventProperties: the topics this camera sends, each with its source and data items."""
        def leaf(path, item, src_name):
            inner = ('<tt:MessageDescription IsProperty="true"><tt:Source><tt:SimpleItemDescription Name="%s" '
                     'Type="tt:ReferenceToken"/></tt:Source><tt:Data><tt:SimpleItemDescription Name="%s" '
                     'Type="xs:boolean"/></tt:Data></tt:MessageDescription>' % (src_name, item))
            steps = path.split("/")
            text = inner
            for k, step in enumerate(reversed(steps)):
                attr = ' wstop:topic="true"' if k == 0 else ""
                text = "<%s%s>%s</%s>" % (step, attr, text, step)
            return text
        kinds = ["motion-alarm" if self.args.motion_alarm_topic else "motion", "input", "vloss", "tamper"]
        topics = "".join(leaf(*EVENT_TOPICS[k]) for k in kinds)
        # Steps of one root merged by the reader are sent apart here, as some cameras do.
        return ('<tev:GetEventPropertiesResponse><tev:TopicNamespaceLocation>http://www.onvif.org/onvif/ver10/topics/'
                'topicns.xml</tev:TopicNamespaceLocation><wsnt:FixedTopicSet>true</wsnt:FixedTopicSet>'
                '<wstop:TopicSet xmlns:wstop="http://docs.oasis-open.org/wsn/t-1" xmlns:xs="http://www.w3.org/2001/'
                'XMLSchema" xmlns:tns1="%s">%s</wstop:TopicSet>'
                '<wsnt:TopicExpressionDialect>http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet'
                '</wsnt:TopicExpressionDialect><tev:MessageContentFilterDialect>http://www.onvif.org/ver10/tev/'
                'messageContentFilter/ItemFilter</tev:MessageContentFilterDialect>'
                '<tev:MessageContentSchemaLocation>http://www.onvif.org/onvif/ver10/schema/onvif.xsd'
                '</tev:MessageContentSchemaLocation></tev:GetEventPropertiesResponse>'
                % (TOPICS_NS, topics.replace("<RuleEngine", "<tns1:RuleEngine").replace("</RuleEngine", "</tns1:RuleEngine")
                   .replace("<VideoSource", "<tns1:VideoSource").replace("</VideoSource", "</tns1:VideoSource")
                   .replace("<Device>", "<tns1:Device>").replace("</Device>", "</tns1:Device>")))

    def purge(self):
        now = time.time()
        for sid in [k for k, v in self.subs.items() if v["expires"] < now]:
            event("subscription-expired", camera=self.index, id=sid)
            self.subs.pop(sid)

    def publish(self, kind, ch, active, disk_no=None):
        self.purge()
        if disk_no is None:
            self.states[(kind, ch)] = active
        text = self.note(kind, ch, active, disk_no=disk_no)
        for sid, sub in self.subs.items():
            self.queue(sid, sub, [text])

    def queue(self, sid, sub, texts):
        if sub["mode"] == "pull":
            sub["queue"].extend(texts)
            sub["wake"].set()
        else:
            asyncio.ensure_future(self.push(sid, sub["consumer"], texts))

    async def push(self, sid, consumer, texts):
        m = re.fullmatch(r"http://([^/:]+|\[[^\]]+\]):(\d+)(/.*)?", consumer)
        if not m:
            event("notify", camera=self.index, id=sid, status="bad-consumer")
            return
        host, port, path = m.group(1).strip("[]"), int(m.group(2)), m.group(3) or "/"
        body = self.envelope('<wsnt:Notify>%s</wsnt:Notify>' % "".join(texts))
        try:
            reader, writer = await asyncio.wait_for(asyncio.open_connection(host, port), 5)
            writer.write(("POST %s HTTP/1.1\r\nHost: %s:%d\r\nContent-Type: application/soap+xml\r\n"
                          "Content-Length: %d\r\n\r\n" % (path, host, port, len(body))).encode() + body)
            await writer.drain()
            line = await asyncio.wait_for(reader.readline(), 5)
            writer.close()
            status = line.decode("latin-1").split(" ")[1] if line else "none"
        except (OSError, asyncio.TimeoutError, IndexError):
            status = "failed"
        event("notify", camera=self.index, id=sid, status=status, messages=len(texts))

    def events_body(self, op, req):
        if op == "GetEventProperties":
            return self.event_properties()
        if op == "CreatePullPointSubscription":
            if self.args.no_pullpoint:
                return None
            return self.new_sub("pull", None, req.findtext("tev:InitialTerminationTime", "", NS), "tev")
        if op == "Subscribe":
            consumer = (req.findtext("wsnt:ConsumerReference/wsa5:Address", "", NS) or "").strip()
            return self.new_sub("push", consumer, req.findtext("wsnt:InitialTerminationTime", "", NS), "wsnt")
        return None

    def new_sub(self, mode, consumer, term, pre):
        self.purge()
        sid = self.next_sub
        self.next_sub += 1
        seconds = parse_duration(term, 60)
        self.subs[sid] = {"mode": mode, "expires": time.time() + seconds, "queue": [], "consumer": consumer,
                          "wake": asyncio.Event()}
        event("subscribe", camera=self.index, id=sid, mode=mode, term=int(seconds), consumer=consumer or "-")
        name = "CreatePullPointSubscription" if mode == "pull" else "Subscribe"
        return ('<%s:%sResponse><%s:SubscriptionReference><wsa5:Address>http://127.0.0.1:%d/onvif/subscription/%d'
                '</wsa5:Address></%s:SubscriptionReference><wsnt:CurrentTime>%s</wsnt:CurrentTime>'
                '<wsnt:TerminationTime>%s</wsnt:TerminationTime></%s:%sResponse>'
                % (pre, name, pre, self.port, sid, pre, self.utc().strftime("%Y-%m-%dT%H:%M:%SZ"),
                   (self.utc() + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%dT%H:%M:%SZ"), pre, name))

    def subscription_body(self, op, req, sid):
        self.purge()
        sub = self.subs.get(sid)
        if sub is None:
            event("subscription-unknown", camera=self.index, id=sid, op=op)
            return "FAULT:ResourceUnknownFault:no such subscription"
        if op == "Renew":
            seconds = parse_duration(req.findtext("wsnt:TerminationTime", "", NS), 60)
            sub["expires"] = time.time() + seconds
            event("renew", camera=self.index, id=sid, term=int(seconds))
            return ('<wsnt:RenewResponse><wsnt:TerminationTime>%s</wsnt:TerminationTime></wsnt:RenewResponse>'
                    % (self.utc() + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%dT%H:%M:%SZ"))
        if op == "Unsubscribe":
            self.subs.pop(sid)
            event("unsubscribe", camera=self.index, id=sid)
            return "<wsnt:UnsubscribeResponse/>"
        if op == "SetSynchronizationPoint":
            texts = []
            for ch in range(1, self.args.sources + 1):
                for kind in ("motion", "vloss", "tamper"):
                    texts.append(self.note(kind, ch, self.states.get((kind, ch), False), init=True))
            for ch in range(1, self.args.inputs + 1):
                texts.append(self.note("input", ch, self.states.get(("input", ch), False), init=True))
            self.queue(sid, sub, texts)
            event("sync", camera=self.index, id=sid)
            return "<tev:SetSynchronizationPointResponse/>"
        if op == "PullMessages":
            if sub["mode"] != "pull":
                return None
            timeout = min(parse_duration(req.findtext("tev:Timeout", "", NS), 10), 60)
            try:
                limit = max(1, int(req.findtext("tev:MessageLimit", "20", NS)))
            except ValueError:
                limit = 20
            return "PULL", (sid, timeout, limit)
        return None

    async def pull(self, sid, timeout, limit):
        sub = self.subs.get(sid)
        if sub is None:
            return 400, self.fault("Sender", "ResourceUnknownFault", "no such subscription")
        if not sub["queue"] and not self.args.pull_immediate:
            sub["wake"].clear()
            try:
                await asyncio.wait_for(sub["wake"].wait(), timeout)
            except asyncio.TimeoutError:
                pass
        if self.subs.get(sid) is not sub:
            return 400, self.fault("Sender", "ResourceUnknownFault", "no such subscription")
        taken, sub["queue"][:] = sub["queue"][:limit], sub["queue"][limit:]
        event("pull", camera=self.index, id=sid, messages=len(taken))
        now = self.utc()
        return 200, self.envelope('<tev:PullMessagesResponse><tev:CurrentTime>%s</tev:CurrentTime>'
                                  '<tev:TerminationTime>%s</tev:TerminationTime>%s</tev:PullMessagesResponse>'
                                  % (now.strftime("%Y-%m-%dT%H:%M:%SZ"),
                                     datetime.datetime.fromtimestamp(sub["expires"] + self.clock_offset,
                                                                     datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
                                     "".join(taken)))

    def envelope(self, body, relates=None):
        ns_decl = " ".join('xmlns:%s="%s"' % (k, v) for k, v in NS.items() if k not in ("d", "a", "dn"))
        if self.args.envelope_ns:
            ns_decl += ' xmlns:%s="%s" xmlns:vnd="%s"' % (self.args.topic_prefix, TOPICS_NS, VENDOR_TOPICS_NS)
        return ('<?xml version="1.0" encoding="UTF-8"?><s:Envelope %s><s:Body>%s</s:Body></s:Envelope>'
                % (ns_decl, body)).encode()

    def fault(self, code, sub, text):
        return self.envelope('<s:Fault><s:Code><s:Value>s:%s</s:Value><s:Subcode><s:Value>ter:%s</s:Value>'
                             '</s:Subcode></s:Code><s:Reason><s:Text xml:lang="en">%s</s:Text></s:Reason></s:Fault>'
                             % (code, sub, esc(text)))

    def handle(self, path, data, content_type=""):
        """(HTTP status, body bytes)."""
        service = None
        for key, p in self.paths.items():
            if p == path:
                service = key
        sub_id = None
        if path.startswith("/onvif/subscription/"):
            try:
                sub_id = int(path.rsplit("/", 1)[1])
                service = "subscription"
            except ValueError:
                pass
        if service is None or (service == "media" and not self.has_media1()) or (
                service == "media2" and not self.has_media2()) or (
                service == "ptz" and not self.args.ptz):
            event("http", camera=self.index, path=path, status=404)
            return 404, b""
        try:
            root = ET.fromstring(data)
        except ET.ParseError:
            return 400, self.fault("Sender", "WellFormed", "bad XML")
        header = root.find("s:Header", NS)
        body = root.find("s:Body", NS)
        req = body[0] if body is not None and len(body) else None
        if req is None:
            return 400, self.fault("Sender", "WellFormed", "no body")
        op = req.tag.split("}")[-1]
        auth = self.check_token(header)
        # SOAP 1.2 names the operation's action as a parameter of the content type.
        m = re.search(r';\s*action\s*=\s*"([^"]*)"', content_type)
        event("soap", camera=self.index, op=op, service=service, auth=auth, action=m.group(1) if m else "-")
        needs = op not in OPEN_OPS or (self.args.auth_all and op != "GetSystemDateAndTime")
        if auth not in ("ok", "none") or (needs and auth != "ok"):
            return 400, self.fault("Sender", "NotAuthorized", "Sender not authorized")
        if op in self.args.unsupported:
            answer = None
        elif op == "GetSystemDateAndTime" and self.args.clock_garbage:
            answer = ("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>NTP</tt:DateTimeType>"
                      "<tt:UTCDateTime><tt:Date><tt:Year>two thousand</tt:Year><tt:Month>13</tt:Month></tt:Date>"
                      "</tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>")
        elif service == "events":
            answer = self.events_body(op, req)
        elif service == "subscription":
            answer = self.subscription_body(op, req, sub_id)
        elif service == "device":
            answer = self.body_for(op, req)
        elif service == "ptz":
            answer = self.ptz_body(op, req)
        elif service == "imaging":
            answer = self.imaging_body(op, req)
        elif service == "analytics":
            answer = self.analytics_body(op, req)
        else:
            answer = self.media_body(op, req, service == "media2")
        if answer is None:
            return 400, self.fault("Sender", "ActionNotSupported", "not supported: " + op)
        if isinstance(answer, tuple):
            return "PULL", answer[1]
        if answer.startswith("FAULT:"):
            _, sub, text = answer.split(":", 2)
            return 400, self.fault("Sender", sub, text)
        return 200, self.envelope(answer)

    async def serve(self, reader, writer):
        try:
            head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 30)
            lines = head.decode("latin-1").split("\r\n")
            method, path = lines[0].split(" ")[:2]
            length = 0
            content_type = ""
            for line in lines[1:]:
                if line.lower().startswith("content-length:"):
                    length = int(line.split(":", 1)[1])
                elif line.lower().startswith("content-type:"):
                    content_type = line.split(":", 1)[1].strip()
            if method == "POST" and path == "/firmware/upload":
                await self.firmware_upload(reader, writer, lines[1:], length)
                return
            data = await asyncio.wait_for(reader.readexactly(length), 30) if length else b""
            extra = ""
            ctype = "application/soap+xml; charset=utf-8"
            until_closed = False
            if method == "GET" and path.startswith("/Snapshot/"):
                if self.args.snapshot_auth == "stall":
                    event("snapshot", camera=self.index, path=path, auth="none", status="stalled")
                    await asyncio.sleep(60)
                    return
                if self.args.snapshot_auth == "login-error":
                    # A camera that refuses the login this way still says 200 OK; its text is
                    # the refusal, not a picture.
                    status, body, extra = 200, b"Login error", ""
                    ctype = "text/plain"
                    auth = next((h.split(":", 1)[1].strip().split(" ", 1)[0].lower() for h in lines[1:]
                                 if h.lower().startswith("authorization:")), "none")
                    event("snapshot", camera=self.index, path=path, auth=auth, status=200, text="login-error")
                    until_closed = True
                else:
                    status, body, extra = self.snapshot(path, lines[1:])
                    ctype = "image/jpeg"
            else:
                status, body = (405, b"") if method != "POST" else self.handle(path, data, content_type)
                if status == "PULL":
                    status, body = await self.pull(*body)
            reason = {200: "OK", 400: "Bad Request", 401: "Unauthorized", 404: "Not Found",
                      405: "Method Not Allowed"}[status]
            writer.write(("HTTP/1.1 %d %s\r\nContent-Type: %s\r\n%s"
                          "Content-Length: %d\r\nConnection: close\r\n\r\n" % (status, reason, ctype, extra,
                                                                                   len(body))).encode()
                         + body)
            await writer.drain()
            if until_closed:
                # Tells a test when the client has taken the whole answer and let go.
                while await asyncio.wait_for(reader.read(4096), 30):
                    pass
                event("snapshot-closed", camera=self.index, path=path)
        except (asyncio.IncompleteReadError, asyncio.TimeoutError, ConnectionError, ValueError, asyncio.LimitOverrunError):
            pass
        finally:
            writer.close()

    async def firmware_upload(self, reader, writer, headers, length):
        """The upload address of StartFirmwareUpgrade: Digest only, the body streamed (never held
        whole), 200 for a body that starts with the firmware head, 415 otherwise."""
        auth = ""
        for h in headers:
            if h.lower().startswith("authorization:"):
                auth = h.split(":", 1)[1].strip()
        realm = "Simcam"
        ok = False
        if auth.lower().startswith("digest "):
            f = dict(re.findall(r'(\w+)="?([^",]*)"?', auth[7:]))
            nonce = f.get("nonce", "")
            if nonce in self.snapshot_nonces and f.get("username") == self.user:
                ha1 = hashlib.md5(("%s:%s:%s" % (self.user, realm, self.password)).encode()).hexdigest()
                ha2 = hashlib.md5(("POST:%s" % f.get("uri", "")).encode()).hexdigest()
                expect = hashlib.md5(("%s:%s:%s:%s:%s:%s" % (ha1, nonce, f.get("nc", ""), f.get("cnonce", ""),
                                                            f.get("qop", ""), ha2)).encode()).hexdigest()
                ok = f.get("response") == expect
        head = b""
        left = length
        stalled = False
        while left > 0:
            if ok and self.args.upload_stall and left < length:
                event("upload", camera=self.index, status="stalled", bytes=length - left)
                stalled = True
                await asyncio.sleep(120)
                return
            chunk = await asyncio.wait_for(reader.read(min(left, 1 << 20)), 30)
            if not chunk:
                return
            if len(head) < len(FIRMWARE_HEAD):
                head += chunk[:len(FIRMWARE_HEAD) - len(head)]
            left -= len(chunk)
        if stalled:
            return
        if not ok:
            nonce = uuid.uuid4().hex
            self.snapshot_nonces.add(nonce)
            extra = 'WWW-Authenticate: Digest realm="%s", qop="auth", nonce="%s", algorithm=MD5\r\n' % (realm, nonce)
            status, reason = 401, "Unauthorized"
            event("upload", camera=self.index, status=401, auth=auth.split(" ", 1)[0].lower() if auth else "none")
        elif head == FIRMWARE_HEAD:
            extra, status, reason = "", 200, "OK"
            event("upload", camera=self.index, status=200, bytes=length)
        else:
            extra, status, reason = "", 415, "Unsupported Media Type"
            event("upload", camera=self.index, status=415, bytes=length)
        writer.write(("HTTP/1.1 %d %s\r\n%sContent-Length: 0\r\nConnection: close\r\n\r\n"
                      % (status, reason, extra)).encode())
        await writer.drain()

    def snapshot(self, path, headers):
        """(status, body, extra header lines) of a snapshot GET, checked as --snapshot-auth says."""
        mode = self.args.snapshot_auth
        auth = ""
        for h in headers:
            if h.lower().startswith("authorization:"):
                auth = h.split(":", 1)[1].strip()
        picture = b"\xff\xd8\xff\xe0" + hashlib.sha256(path.encode()).digest() * 400 + b"\xff\xd9"
        realm = "Simcam"
        challenge_digest = 'WWW-Authenticate: Digest realm="%s", qop="auth", nonce="%s", algorithm=MD5\r\n'
        ok = False
        if mode == "none":
            ok = True
        elif mode in ("digest", "refuse", "basic-and-digest") and auth.lower().startswith("digest "):
            f = dict(re.findall(r'(\w+)="?([^",]*)"?', auth[7:]))
            nonce = f.get("nonce", "")
            if mode != "refuse" and nonce in self.snapshot_nonces and f.get("username") == self.user:
                ha1 = hashlib.md5(("%s:%s:%s" % (self.user, realm, self.password)).encode()).hexdigest()
                ha2 = hashlib.md5(("GET:%s" % f.get("uri", "")).encode()).hexdigest()
                expect = hashlib.md5(("%s:%s:%s:%s:%s:%s" % (ha1, nonce, f.get("nc", ""), f.get("cnonce", ""),
                                                            f.get("qop", ""), ha2)).encode()).hexdigest()
                ok = f.get("response") == expect and f.get("uri") == path
        elif mode in ("basic", "basic-and-digest") and auth.lower().startswith("basic "):
            try:
                ok = base64.b64decode(auth[6:]).decode() == "%s:%s" % (self.user, self.password)
            except Exception:
                ok = False
        scheme = auth.split(" ", 1)[0].lower() if auth else "none"
        if ok:
            event("snapshot", camera=self.index, path=path, auth=scheme, status=200, bytes=len(picture))
            return 200, picture, ""
        nonce = uuid.uuid4().hex
        self.snapshot_nonces.add(nonce)
        if mode == "basic":
            extra = 'WWW-Authenticate: Basic realm="%s"\r\n' % realm
        elif mode == "basic-and-digest":
            extra = 'WWW-Authenticate: Basic realm="%s"\r\n' % realm + challenge_digest % (realm, nonce)
        else:
            extra = challenge_digest % (realm, nonce)
        event("snapshot", camera=self.index, path=path, auth=scheme, status=401)
        return 401, b"", extra

    def probe_match(self, relates, endpoint=None):
        scopes = ["onvif://www.onvif.org/type/video_encoder", "onvif://www.onvif.org/hardware/SC-%d" % self.args.sources]
        if self.args.family_scopes:
            scopes += ["onvif://www.onvif.org/name/brevanto-ipc", "onvif://www.onvif.org/software/V2.1.%d" % self.index,
                       "onvif://www.onvif.org/devicetype/IPC-%d" % self.args.sources,
                       "onvif://www.onvif.org/mediaport/10554", "onvif://www.onvif.org/netmask/255.0.0.0",
                       "onvif://www.onvif.org/gateway/127.0.0.254", "onvif://www.onvif.org/netdns/127.0.0.53"]
        else:
            scopes += ["onvif://www.onvif.org/name/Simcam%%20%d" % self.index,
                       "onvif://www.onvif.org/vender/Simcam"]
        return ('<?xml version="1.0" encoding="UTF-8"?><e:Envelope xmlns:e="%s" xmlns:w="%s" xmlns:d="%s" '
                'xmlns:dn="%s"><e:Header><w:MessageID>%s</w:MessageID><w:RelatesTo>%s</w:RelatesTo>'
                '<w:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</w:To>'
                '<w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</w:Action></e:Header>'
                '<e:Body><d:ProbeMatches><d:ProbeMatch><w:EndpointReference><w:Address>%s</w:Address>'
                '</w:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types><d:Scopes>%s</d:Scopes>'
                '<d:XAddrs>%s</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches>'
                '</e:Body></e:Envelope>' % (NS["s"], NS["a"], NS["d"], NS["dn"], uuid.uuid4().urn, esc(relates),
                                            endpoint or self.endpoint, " ".join(scopes), self.xaddr("device"))).encode()


class Discovery(asyncio.DatagramProtocol):
    def __init__(self, cameras, state):
        self.cameras = cameras
        self.state = state
        self.transport = None

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        try:
            root = ET.fromstring(data)
        except ET.ParseError:
            return
        body = root.find("s:Body", NS)
        if body is None or body.find("d:Probe", NS) is None:
            return
        msg_id = (root.findtext("s:Header/a:MessageID", "", NS) or "").strip()
        event("probe", source="%s:%d" % addr, id=msg_id)
        for cam in self.cameras:
            if self.state["stray"]:
                self.transport.sendto(cam.probe_match(uuid.uuid4().urn), addr)
            self.transport.sendto(cam.probe_match(msg_id), addr)
        if self.state["flood"]:
            asyncio.ensure_future(self.flood(msg_id, addr, self.state["flood"]))

    async def flood(self, msg_id, addr, count):
        """One host answering as `count` cameras, each with an endpoint of its own."""
        cam = self.cameras[0]
        for k in range(count):
            self.transport.sendto(cam.probe_match(msg_id, "urn:uuid:f100d000-0000-4000-8000-%012d" % k), addr)
            if k % 20 == 19:
                await asyncio.sleep(0.002)
        event("flood", sent=count)


def discovery_socket():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    s.bind(("0.0.0.0", DISCOVERY_PORT))
    mreq = struct.pack("4s4s", socket.inet_aton(GROUP), socket.inet_aton("127.0.0.1"))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
    s.setblocking(False)
    return s


async def control(cameras, state):
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = await reader.readline()
        if not line:
            return
        words = line.decode().split()
        if not words:
            continue
        cmd, rest = words[0], words[1:]
        try:
            if cmd == "password" and rest:
                for c in cameras:
                    c.password = rest[0]
            elif cmd == "clock-offset" and rest:
                for c in cameras:
                    c.clock_offset = float(rest[0])
            elif cmd == "stray" and rest:
                state["stray"] = rest[0] == "on"
            elif cmd == "event" and len(rest) >= 2:
                kind = rest[0]
                opts = dict(w.split("=", 1) for w in rest[1:] if "=" in w)
                flags = [w for w in rest[1:] if "=" not in w]
                if kind == "disk":
                    if not flags or flags[0] not in ("full", "error"):
                        raise ValueError("disk full|error")
                    for c in cameras:
                        c.publish("disk-" + flags[0], 0, True, disk_no=opts.get("no", "1"))
                elif kind in ("motion", "input", "vloss", "tamper"):
                    if not flags or flags[0] not in ("on", "off"):
                        raise ValueError("on|off")
                    for c in cameras:
                        c.publish(kind, int(opts.get("ch", "1")), flags[0] == "on")
                else:
                    raise ValueError("unknown event")
            elif cmd == "drop-subscriptions":
                for c in cameras:
                    c.subs.clear()
            elif cmd == "rtsp-restart" and state.get("rtsp"):
                state["rtsp"].kick_all(lambda: event("rtsp-restart"))
            else:
                raise ValueError("unknown")
            event("control", cmd=cmd)
        except ValueError as e:
            event("control", cmd=cmd, error=e)


async def toggle_motion(cameras):
    """Motion on channel 1 of every camera turns on and off at each whole second of the camera's
    clock, so that an event's UtcTime is the instant it happened."""
    on = False
    while True:
        now = cameras[0].now()
        await asyncio.sleep(1 - (now % 1))
        on = not on
        for c in cameras:
            c.publish("motion", 1, on)


def rtsp_port_of(args):
    """The RTSP port: --rtsp-port, else one that follows from the camera's own --port (554 above
    it), so that a camera started again with the same options serves its streams where it did
    before, as a real camera keeps its RTSP port across a reboot; with --port 0 any free one."""
    if args.rtsp_port is not None:
        return args.rtsp_port, False
    if args.port and args.port + 554 <= 65535:
        return args.port + 554, True
    return 0, False


class DelayedRtsp:
    """The RTSP server of --rtsp-delay, there once its delay has passed."""

    def __init__(self, pending):
        self.pending = pending

    def kick_all(self, done):
        if "server" in self.pending:
            self.pending["server"].kick_all(done)
        else:
            done()


def start_rtsp(args, cameras):
    import rtsp_media
    size = lambda text: tuple(int(v) for v in text.lower().split("x"))
    alaw = None
    if args.audio:
        raw = open(rtsp_media.make_alaw(args.media_dir, args.clip_seconds), "rb").read()
        alaw = [raw[i:i + 160] for i in range(0, len(raw) - 159, 160)]
    clips = {}
    for k in range(min(args.profiles, 3)):
        codec = args.main_codec if k == 0 else args.sub_codec
        dims = size(args.main_size if k == 0 else args.sub_size)
        path = rtsp_media.make_clip(args.media_dir, codec, dims, args.clip_seconds,
                                    args.slices if k == 0 else 1, args.bitrate or None)
        clips[k] = (codec, rtsp_media.access_units(path, codec))
        event("clip", profile=k, codec=codec, path=path, units=len(clips[k][1]))

    def serve(port):
        server = rtsp_media.RtspServer(args.user, args.password, port, args.rtsp_auth == "basic")
        for cam in cameras:
            for p in cam.profiles():
                codec, units = clips[p["k"]]
                server.mount("/Streaming/ch%02d/%d" % (p["ch"], p["k"]),
                             rtsp_media.Factory(codec, units, alaw, args.shared_media))
                server.mount("/Streaming/ch%02d/%d/m2" % (p["ch"], p["k"]),
                             rtsp_media.Factory(codec, units, alaw, args.shared_media))
        return server, server.start()

    wanted, derived = rtsp_port_of(args)
    if args.rtsp_delay > 0:
        # The camera answers ONVIF requests before its streaming has started, as while it boots.
        if not wanted:
            raise SystemExit("onvifsim: --rtsp-delay needs a fixed RTSP port (--port or --rtsp-port)")
        pending = {}

        def later():
            srv, port = serve(wanted)
            pending["server"] = srv
            if port > 0:
                event("rtsp", port=port)
            else:
                event("rtsp-failed", port=wanted)
        for cam in cameras:
            cam.rtsp_port = wanted
        asyncio.get_event_loop().call_later(args.rtsp_delay, later)
        return DelayedRtsp(pending)
    server, port = serve(wanted)
    if port <= 0 and derived:
        # Another program holds the port that follows from --port: any free one, said aloud.
        event("rtsp-port-taken", port=wanted)
        server, port = serve(0)
    if port <= 0:
        raise SystemExit("onvifsim: cannot listen for RTSP on port %d" % wanted)
    for cam in cameras:
        cam.rtsp_port = port
    event("rtsp", port=port)
    return server


# What a firmware file of the simulated camera starts with.
FIRMWARE_HEAD = b"SIMCAM-FW1"

async def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=0, help="HTTP port of the first camera (0: any free one)")
    ap.add_argument("--cameras", type=int, default=1)
    ap.add_argument("--user", default="admin")
    ap.add_argument("--password", default="admin123")
    ap.add_argument("--sources", type=int, default=1, help="video sources (channels) per camera")
    ap.add_argument("--profiles", type=int, default=2, help="media profiles per source")
    ap.add_argument("--media", choices=["1", "2", "both"], default="1")
    ap.add_argument("--no-resolution", action="store_true", help="encoders without Resolution")
    ap.add_argument("--no-source-token", action="store_true", help="profiles that name no video source")
    ap.add_argument("--no-extension", action="store_true", help="capabilities without Extension")
    ap.add_argument("--mixed-case-paths", action="store_true")
    ap.add_argument("--family-scopes", action="store_true")
    ap.add_argument("--auth-all", action="store_true", help="refuse every request but the clock read without a valid token")
    ap.add_argument("--clock-offset", type=float, default=0.0, help="camera clock minus real time, seconds")
    ap.add_argument("--date-type", choices=["NTP", "Manual"], default="NTP")
    ap.add_argument("--time-zone", default="UTC0")
    ap.add_argument("--allow-nonce-reuse", action="store_true",
                    help="accept a nonce seen before (some clients send one per session)")
    ap.add_argument("--discovery", action="store_true", help="answer WS-Discovery probes")
    ap.add_argument("--flood", type=int, default=0,
                    help="also answer each probe as this many cameras of distinct endpoints (one host)")
    ap.add_argument("--stray", action="store_true", help="send a ProbeMatch for another probe before each answer")
    ap.add_argument("--control", action="store_true")
    ap.add_argument("--ptz", action="store_true", help="a PTZ and an imaging service")
    ap.add_argument("--own-presets", action="store_true",
                    help="presets the camera already has: tokens 1 to 3 named Home, Door and Yard")
    ap.add_argument("--no-tours", action="store_true", help="a PTZ service without preset tours")
    ap.add_argument("--upload-host", default="127.0.0.1", help="host written into the firmware upload address")
    ap.add_argument("--upload-delay", default="PT5S", help="UploadDelay of StartFirmwareUpgrade")
    ap.add_argument("--upload-stall", action="store_true", help="stop reading an authorised firmware upload")
    ap.add_argument("--refuse-restore", action="store_true", help="answer a factory default with a fault")
    ap.add_argument("--snapshot-auth", choices=["digest", "basic", "basic-and-digest", "none", "refuse", "stall",
                                                "login-error"],
                    default="digest", help="how snapshot GETs are checked (refuse: every answer is 401; stall: never "
                                           "answers; login-error: every answer is 200 with the text \"Login error\")")
    ap.add_argument("--rtsp", action="store_true", help="serve the stream addresses (GStreamer's RTSP server)")
    ap.add_argument("--rtsp-port", type=int, default=None,
                    help="RTSP port (default: --port + 554, or any free one with --port 0)")
    ap.add_argument("--rtsp-delay", type=float, default=0.0,
                    help="seconds after the start before the RTSP server listens (a booting camera)")
    ap.add_argument("--rtsp-auth", choices=["digest", "basic"], default="digest",
                    help="the challenge of the RTSP server (basic: Basic only)")
    ap.add_argument("--stream-host", default="", help="host written into the stream addresses")
    ap.add_argument("--media-dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "onvifsim-media"))
    ap.add_argument("--main-codec", choices=["h264", "h265", "mjpeg"], default="h264")
    ap.add_argument("--sub-codec", choices=["h264", "h265", "mjpeg"], default="h265")
    ap.add_argument("--main-size", default="640x360")
    ap.add_argument("--sub-size", default="320x180")
    ap.add_argument("--slices", type=int, default=1, help="slices per H.264 picture of the main stream")
    ap.add_argument("--bitrate", default="", help="video bit rate of the clips (\"4M\"); quality-based when empty")
    ap.add_argument("--clip-seconds", type=int, default=2)
    ap.add_argument("--audio", action="store_true", help="an A-law track beside the video")
    ap.add_argument("--toggle-motion", action="store_true", help="motion on channel 1 toggles every whole second")
    ap.add_argument("--no-pullpoint", action="store_true", help="events by Subscribe and pushed Notify only")
    ap.add_argument("--inputs", type=int, default=2, help="digital inputs per camera")
    ap.add_argument("--cell-columns", type=int, default=22, help="columns of the cell motion grid")
    ap.add_argument("--cell-rows", type=int, default=18, help="rows of the cell motion grid")
    ap.add_argument("--topic-prefix", default="tns1", help="prefix the camera gives the ONVIF topic namespace")
    ap.add_argument("--unsupported", action="append", default=[], metavar="OP",
                    help="answer this operation with ActionNotSupported, as a camera without it (repeatable)")
    ap.add_argument("--clock-garbage", action="store_true", help="a GetSystemDateAndTime answer without a readable time")
    ap.add_argument("--pull-immediate", action="store_true",
                    help="answer PullMessages at once, empty when nothing is queued, whatever its Timeout")
    ap.add_argument("--envelope-ns", action="store_true",
                    help="topic namespaces declared once on the Envelope, not on each topic")
    ap.add_argument("--motion-alarm-topic", action="store_true", help="motion as VideoSource/MotionAlarm")
    ap.add_argument("--shared-media", action="store_true", help="one pipeline per address for all clients")
    args = ap.parse_args()

    cameras = [Camera(i, args) for i in range(args.cameras)]
    servers = []
    for i, cam in enumerate(cameras):
        port = args.port + i if args.port else 0
        server = await asyncio.start_server(cam.serve, "127.0.0.1", port, reuse_address=True)
        cam.set_port(server.sockets[0].getsockname()[1])
        servers.append(server)
        event("camera", index=i, port=cam.port, sources=args.sources, mac=cam.mac)
    state = {"stray": args.stray, "flood": args.flood}
    if args.rtsp:
        state["rtsp"] = start_rtsp(args, cameras)
    tasks = []
    if args.discovery:
        loop = asyncio.get_running_loop()
        await loop.create_datagram_endpoint(lambda: Discovery(cameras, state), sock=discovery_socket())
        event("discovery", port=DISCOVERY_PORT)
    if args.control:
        tasks.append(asyncio.ensure_future(control(cameras, state)))
    if args.toggle_motion:
        tasks.append(asyncio.ensure_future(toggle_motion(cameras)))
    print("listening on 127.0.0.1:%d" % cameras[0].port, flush=True)
    await asyncio.Event().wait()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
