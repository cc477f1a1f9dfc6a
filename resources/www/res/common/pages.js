// The device pages: channel states with a live picture, a parameter page for any page id
// (its JSON as a form), the e-mail test, upgrades, cloud credentials, backups, the device log
// as a spreadsheet, camera parameter files and simple requests. Every message goes through
// Bridge; the pages load nothing from outside the program's resources.
var Pages = (function () {
  var init = {}, channels = 0, login = null, status610 = null, status611 = null;
  var picturePort = 0, pictureKey = "", liveCh = -1, lastParam = null, lastAnswer = null, chosenFolder = "", chosenFile = "";
  var $ = function (id) { return document.getElementById(id); };
  function log(t) { var l = $("log"); l.textContent = (t + "\n" + l.textContent).slice(0, 2000); }
  function say(id, text, cls) { var r = $(id); if (r) { r.textContent = text; r.className = cls; } }
  function el(tag, attrs, text) {
    var e = document.createElement(tag);
    for (var k in (attrs || {})) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function button(parent, text, fn, id) {
    var b = el("button", {"class": "act"}, text); if (id) b.id = id;
    b.onclick = fn; parent.appendChild(b); return b;
  }
  function field(parent, label, id, value) {
    var p = el("div"); p.appendChild(el("label", {"for": id}, label + " "));
    var i = el("input", {id: id}); i.value = value === undefined ? "" : value; p.appendChild(i);
    parent.appendChild(p); return i;
  }
  // The client's text with that id (given to the program's own pages before they run), else the English words.
  function T(id, en) { var t = window.BvClientTexts && window.BvClientTexts[id]; return typeof t === "string" && t ? t : en; }
  function bit(mask, ch) { return ch < 32 ? ((mask >>> ch) & 1) : 0; }

  var tabs = {};
  var tabLabels = {};
  function tab(name, build, label) { tabs[name] = build; tabLabels[name] = label || name; }
  function show(name) {
    var nav = $("tabs"); Array.prototype.forEach.call(nav.children, function (b) {
      b.className = b.getAttribute("data-tab") === name ? "on" : ""; });
    if (name !== "Channels") stopLive();
    var main = $("main"); main.innerHTML = ""; tabs[name](main);
  }

  // ---- channels and live picture
  function stopLive() {
    var img = $("liveimg"); if (img) img.removeAttribute("src");
    if (liveCh >= 0) Bridge.control({msgID: 2});
    liveCh = -1;
  }
  function startLive(ch) {
    var img = $("liveimg"); if (!img) return;
    liveCh = ch;
    img.src = "http://127.0.0.1:" + picturePort + "/action?ch=" + ch + ",streamType=1,w=300,h=250,t=" +
              Date.now() + ",key=" + pictureKey + ",end";
    $("livech").textContent = "CH" + (ch + 1);
  }
  function channelTable(main) {
    var t = el("table", {id: "chtable"});
    var h = el("tr"); [T(3, "Channel"), T(8, "Name"), T(1343, "State"), T(306, "Recording"), T(146, "Motion"), ""].forEach(function (x) {
      h.appendChild(el("th", {}, x)); });
    t.appendChild(h);
    for (var c = 0; c < channels; c++) {
      var r = el("tr", {id: "ch" + c});
      var info = status611 && status611[c] ? status611[c] : {};
      var online = info.CurChnState === undefined ? "?" : (info.CurChnState ? "online" : "offline");
      var onlineWords = {online: T(68, "online"), offline: T(1111, "offline"), "?": "?"};
      r.appendChild(el("td", {}, "CH" + (c + 1)));
      r.appendChild(el("td", {}, info.CurChnName || ""));
      r.appendChild(el("td", {"class": online === "online" ? "ok" : "bad"}, onlineWords[online]));
      r.appendChild(el("td", {}, status610 ? (bit(status610.RecordStatus, c) ? "yes" : "no") : "?"));
      r.appendChild(el("td", {}, status610 ? (bit(status610.MotionStatus, c) ? "alarm" : "-") : "?"));
      var td = el("td"); (function (ch) { button(td, T(1651, "Live"), function () { startLive(ch); }); })(c);
      r.appendChild(td); t.appendChild(r);
    }
    main.appendChild(t);
    var live = el("div", {id: "live"}); live.appendChild(el("div", {id: "livech"}, "no picture"));
    live.appendChild(el("img", {id: "liveimg", alt: ""})); main.appendChild(live);
    button(main, T(271, "Stop"), stopLive);
  }
  tab("Channels", channelTable, T(3, "Channels"));

  // ---- a parameter page as a form
  tab("Parameters", function (main) {
    var page = field(main, "Page id", "ppage", 573), type = field(main, "Type (channel or 1000)", "ptype", 1000);
    var form = el("div", {id: "pform"});
    button(main, "Read", function () { Bridge.param(+page.value, 0, +type.value, ""); }, "pread");
    button(main, T(224, "Save"), function () {
      if (!lastParam) return;
      var obj = JSON.parse(JSON.stringify(lastParam));
      var t = +type.value;
      Array.prototype.forEach.call(form.querySelectorAll("input"), function (i) {
        var k = i.getAttribute("data-key"), v = i.value;
        obj[k] = typeof lastParam[k] === "number" ? Number(v) : (typeof lastParam[k] === "boolean" ? v === "true" : v);
      });
      // A page read for all channels is written back whole (2000), the first one edited.
      if (lastAnswer && Array.isArray(lastAnswer)) { var all = JSON.parse(JSON.stringify(lastAnswer)); all[0] = obj; obj = all; }
      Bridge.param(+page.value, 1, t === 1000 ? 2000 : t, obj);
    }, "psave");
    main.appendChild(form);
    main.appendChild(el("div", {id: "presult"}));
  });
  function showParam(data) {
    var form = $("pform"); if (!form) return;
    form.innerHTML = "";
    if (data === "err" || typeof data !== "object" || data === null) {
      $("presult").textContent = "The device did not answer this page."; $("presult").className = "bad"; return;
    }
    lastAnswer = data;
    lastParam = Array.isArray(data) ? data[0] : data;
    for (var k in lastParam) {
      var v = lastParam[k];
      if (typeof v === "object") continue;
      var i = field(form, k, "pf_" + k, v); i.setAttribute("data-key", k);
    }
    $("presult").textContent = "";
  }


  // ---- the PTZ schedule: per channel a week of half-hour slots for each PTZ action
  var ptzRows = null, ptzAction = 0;
  var ptzActions = [T(877, "Preset"), "Line scan", "Track", "Pattern scan", T(221, "Restore")];
  var dayNames = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
  function ptzSlot(day, s) { return s < 32 ? ((day.PTZLo >>> s) & 1) : ((day.PTZHi >>> (s - 32)) & 1); }
  function ptzSetSlot(day, s, on) {
    var k = s < 32 ? "PTZLo" : "PTZHi", b = s < 32 ? s : s - 32, v = (day[k] >>> 0);
    day[k] = (on ? (v | (1 << b)) : (v & ~(1 << b))) >>> 0;
  }
  tab("PTZ schedule", function (main) {
    var ch = field(main, T(3, "Channel"), "sch", 1);
    button(main, "Read", function () { say("sresult", "reading...", ""); Bridge.param(868, 0, 1000, ""); }, "sread");
    button(main, T(224, "Save"), ptzSave, "ssave");
    ch.onchange = showPtz;
    main.appendChild(el("div", {id: "sform"}));
    main.appendChild(el("div", {id: "sresult"}));
    if (ptzRows) showPtz(); else Bridge.param(868, 0, 1000, "");
  }, "PTZ schedule");
  function ptzChannel() { var c = $("sch"); return c ? (+c.value || 1) - 1 : 0; }
  function showPtz() {
    var form = $("sform"); if (!form) return;
    form.innerHTML = "";
    var row = ptzRows && ptzRows[ptzChannel()];
    if (!row) { say("sresult", ptzRows ? "The device has no schedule for this channel." : "", ptzRows ? "bad" : ""); return; }
    var on = el("input", {id: "sswitch", type: "checkbox"}); on.checked = !!row.CruiseSwhich;
    var p = el("div"); p.appendChild(on); p.appendChild(el("label", {"for": "sswitch"}, " " + T(1532, "Enable"))); form.appendChild(p);
    field(form, "Resume after (0-720 s)", "srecover", row.Recovertime || 0);
    var pick = el("select", {id: "saction"});
    ptzActions.forEach(function (n, i) { var o = el("option", {value: i}, n); if (i === ptzAction) o.selected = true; pick.appendChild(o); });
    pick.onchange = function () { ptzAction = +pick.value; showPtz(); };
    form.appendChild(pick);
    var t = el("table", {id: "sgrid"});
    var key = "PTZ" + ptzAction, days = row[key] || [];
    for (var d = 0; d < 7; d++) {
      var tr = el("tr"); tr.appendChild(el("th", {}, dayNames[d]));
      for (var s = 0; s < 48; s++) (function (d, s) {
        var day = days[d] || (days[d] = {PTZLo: 0, PTZHi: 0});
        var td = el("td", {"data-slot": d + ":" + s, title: dayNames[d] + " " + Math.floor(s / 2) + ":" + (s % 2 ? "30" : "00"),
                           "class": ptzSlot(day, s) ? "on" : ""});
        td.onclick = function () { var now = !ptzSlot(day, s); ptzSetSlot(day, s, now); td.className = now ? "on" : ""; };
        tr.appendChild(td);
      })(d, s);
      t.appendChild(tr);
    }
    row[key] = days;
    form.appendChild(t);
  }
  function ptzSave() {
    var row = ptzRows && ptzRows[ptzChannel()];
    if (!row) { say("sresult", "Read the schedule first.", "bad"); return; }
    var r = Number($("srecover").value);
    if (!(r >= 0 && r <= 720) || Math.floor(r) !== r) { say("sresult", "Resume after must be 0 to 720 seconds.", "bad"); return; }
    row.Recovertime = r; row.CruiseSwhich = $("sswitch").checked ? 1 : 0;
    say("sresult", "saving...", "");
    Bridge.param(868, 1, 2000, ptzRows);
  }
  function ptzAnswer(sub, data) {
    if (sub !== 0) {
      say("sresult", data && data.result ? "The PTZ schedule was saved." : "The device refused the PTZ schedule.",
          data && data.result ? "ok" : "bad");
      return;
    }
    if (!Array.isArray(data)) {
      ptzRows = null; showPtz();
      say("sresult", data === "no_right" ? "No right to read the PTZ schedule." : "The device did not answer the PTZ schedule.", "bad");
      return;
    }
    ptzRows = data; showPtz();
    say("sresult", "Read.", "ok");
  }

  // ---- remote tests
  tab("E-mail test", function (main) {
    var smtp = field(main, "SMTP server", "esmtp", "Auto"), user = field(main, "User", "euser", "Auto");
    var pw = field(main, T(177, "Password"), "epw", "Auto"), from = field(main, "Sender", "efrom", "Recorder");
    var to = field(main, "Receiver", "eto", "operator@example.com");
    button(main, "Send test e-mail", function () {
      $("eresult").textContent = "testing..."; $("eresult").className = "";
      Bridge.send(41, 413, {ID: 0, RemoteTestData: {TestType: 0, SSLSwitch: 0, Port: 25, SMTP: smtp.value,
        username: user.value, SendEmail: from.value, SendEmailPW: pw.value, RecvEmail: to.value,
        RecvEmail_1: "", RecvEmail_2: "", StopTest: 0}});
    }, "etest");
    main.appendChild(el("div", {id: "eresult"}));
  });

  // ---- upgrades and cloud credentials
  var upgradeWords = {
    "upgrade ok": "The upgrade finished.", "upgrade close": "The device closed the upgrade.",
    "read file error": "The file could not be read.", "invalid file": "This is not a firmware file of the device.",
    "version error": "Wrong firmware version.", "version same": "The device already runs this version.",
    "language error": "Wrong language of the firmware.", "user interface": "The device is busy in its own menu.",
    "unknown error": "The upgrade failed."
  };
  tab("Upgrade", upgradePage, T(360, "Upgrade"));
  function upgradePage(main) {
    var path = field(main, "Firmware file", "ufile", "");
    button(main, "Choose...", function () { Bridge.send(36, 37, {FilePath: ""}); }, "uchoose");
    button(main, T(1638, "Start"), function () {
      $("uresult").textContent = "starting..."; $("uresult").className = ""; $("uprogress").value = 0;
      Bridge.send(36, 38, {ID: 0, FilePath: path.value, Channelmask: 0, Filetype: 0,
                           time_sleep: init.logintype ? 80 : 0});
    }, "ustart");
    button(main, T(271, "Stop"), function () { Bridge.send(36, 39, {}); }, "ustop");
    main.appendChild(el("progress", {id: "uprogress", max: 100, value: 0}));
    main.appendChild(el("div", {id: "uresult"}));
  }
  tab("Cloud", function (main) {
    var key = field(main, "Access-key file", "ckey", "");
    button(main, "Choose...", function () { Bridge.send(36, 120, {Filetype: "csv"}); }, "cchoose");
    button(main, "Read keys", function () { Bridge.send(36, 121, {FilePath: key.value, Data: {}}); }, "cread");
    var ep = field(main, "End point", "cep", ""), thing = field(main, "Thing name", "cthing", "");
    button(main, "Send to device", function () {
      Bridge.send(36, 122, {ID: 0, Data: {EndPoint: ep.value, CertPem: "", PrivateKey: "", ThingName: thing.value}});
    }, "csend");
    main.appendChild(el("div", {id: "cresult"}));
  });

  // ---- backups, the device log, camera files
  tab("Backup", backupPage, T(814, "Backup"));
  function backupPage(main) {
    var folder = field(main, "Folder", "bfolder", chosenFolder);
    button(main, "Choose folder...", function () { Bridge.send(54, 55, {}); }, "bchoose");
    // The file name is asked when the export starts; the backup goes only into a folder chosen here.
    button(main, "Export configuration", function () {
      if (!folder.value) { say("bresult", "Choose a folder first.", "bad"); return; }
      say("bresult", "exporting...", "");
      Bridge.param(161121, 0, 900, {filePath: folder.value, fileName: ""}); }, "bexport");
    var file = field(main, "Backup file", "bfile", chosenFile);
    button(main, "Choose file...", function () { Bridge.send(54, 56, {}); }, "bchoosefile");
    button(main, "Restore configuration", function () {
      if (!file.value) { say("bresult", "Choose a backup file first.", "bad"); return; }
      say("bresult", "restoring...", "");
      Bridge.param(161121, 1, 2000, {filePath: file.value, fileName: file.value.split("/").pop()}); }, "bimport");
    main.appendChild(el("div", {id: "bresult"}));
  }
  var logRows = [];
  tab("Log", logPage, T(744, "Log"));
  function logPage(main) {
    var folder = field(main, "Folder", "lfolder", chosenFolder), name = field(main, "File name", "lname", "device-log");
    button(main, "Read device log", function () {
      var now = new Date(), from = new Date(now.getTime() - 7 * 86400000);
      function part(d, n) { var o = {}; o["year" + n] = d.getFullYear(); o["month" + n] = d.getMonth() + 1;
        o["day" + n] = d.getDate(); o["hour" + n] = d.getHours(); o["minute" + n] = d.getMinutes(); o["second" + n] = 0; return o; }
      var cond = Object.assign(part(from, 1), part(now, 2), {MainType: 255, SubType: 0});  // 255: every kind of entry
      Bridge.param(160608, 0, 900, cond);
    }, "lread");
    button(main, "Choose folder...", function () { Bridge.send(54, 55, {}); }, "lchoose");
    button(main, "Export .xlsx", function () {
      var rows = [{time: "Time", oper: "Operation", info: "Information"}].concat(logRows);
      Bridge.send(109, 0, {ID: 0, Path: folder.value, FileName: name.value, FileRow: rows.length, FileCol: 3,
                           FileData: rows, ExcelType: 1});
    }, "lexport");
    main.appendChild(el("div", {id: "lresult"}));
    main.appendChild(el("table", {id: "ltable"}));
    showLog();
  }
  function showLog() {
    var t = $("ltable"); if (!t) return;
    t.innerHTML = "";
    logRows.slice(0, 50).forEach(function (r) {
      var tr = el("tr"); [r.time, r.oper, r.info].forEach(function (x) { tr.appendChild(el("td", {}, x)); }); t.appendChild(tr);
    });
  }
  tab("Camera files", function (main) {
    var folder = field(main, "Folder", "ffolder", chosenFolder), file = field(main, "File", "ffile", chosenFile);
    var ch = field(main, "Channels", "fch", "0 1");
    function list() { return ch.value.split(/\s+/).filter(Boolean).map(Number); }
    button(main, "Choose folder...", function () { Bridge.send(54, 55, {}); });
    button(main, "Choose file...", function () { Bridge.send(54, 56, {}); });
    button(main, T(81, "Export"), function () {
      var l = list();
      Bridge.send(139, 140, {data: {Channel: l, filePath: folder.value,
                                    fileName: l.map(function (c) { return "ipcParamPage_CH" + (c + 1); })}});
    }, "fexport");
    button(main, T(815, "Import"), function () {
      var f = file.value; Bridge.send(139, 141, {data: {filePath: f, fileName: f.split("/").pop(), ChArr: list()}});
    }, "fimport");
    main.appendChild(el("div", {id: "fresult"}));
  });
  tab("Requests", function (main) {
    button(main, "Refresh states", function () {
      Bridge.send(125, 0, {CmdMainType: 890, CmdSubType: 610});
      Bridge.send(125, 0, {CmdMainType: 890, CmdSubType: 611});
    }, "rstates");
    button(main, "Device JSON", function () { Bridge.send(138, 0, {param: {msgType: "getPushSubscribe", data: {}}}); }, "rjson");
    button(main, "Face parameters", function () { Bridge.send(136, 0, {msgType: "getFaceConfig", data: {}}); }, "rface");
    button(main, "Online upgrade", function () { Bridge.control({msgID: 105}); }, "rauto");
    button(main, "Help (web)", function () { Bridge.control({msgID: 3, Url: "https://example.com/help"}); }, "rlink");
    main.appendChild(el("pre", {id: "rresult"}));
  });

  // ---- the system's messages
  function wire() {
    Bridge.on(0, function (sub, data) {
      if (sub === 101) {
        login = data.LoginRsp || {};
        channels = login.ChannelNum || login.ChNum || init.channels || 0;
        if (!channels && login.DevChnNum) channels = login.DevChnNum;
        $("state").textContent = T(68, "logged in"); $("state").className = "ok";
        if (!channels) channels = 8;
        show("Channels");
      } else { $("state").textContent = "connection state " + sub; $("state").className = "bad"; }
    });
    Bridge.on(3, function (sub, data) {
      if (sub === 610) status610 = data; else if (sub === 611) status611 = data; else return;
      if ($("chtable")) { var main = $("main"); var l = liveCh; main.innerHTML = ""; channelTable(main); if (l >= 0) startLive(l); }
    });
    Bridge.on(5, function (sub, data) {
      if (data.Page === 160608) {
        var list = data.ParamData && data.ParamData.logArr ? data.ParamData.logArr : [];
        logRows = list.map(function (e) { return {time: e.time || "", oper: String(e.Operation),
                                                  info: JSON.stringify(e.LogInfo || {})}; });
        var lr = $("lresult"); if (lr) { lr.textContent = logRows.length + " log entries"; lr.className = ""; }
        showLog();
        return;
      }
      if (data.Page === 161121) {
        if (sub !== 0) {
          var done = data.ParamData && data.ParamData.result;
          say("bresult", done ? "The configuration was restored." : "The device refused the configuration, or the file could not be read.",
              done ? "ok" : "bad");
        } else if (data.ParamData === "suc") say("bresult", "The backup was written.", "ok");
        else say("bresult", data.ParamData === "no_right" ? "No right to back up the configuration."
                                                           : "The backup was not written.", "bad");
        return;
      }
      if (data.Page === 868) { ptzAnswer(sub, data.ParamData); return; }
      if (sub === 0) showParam(data.ParamData);
      else { var p = $("presult"); if (p) { p.textContent = data.ParamData.result ? "Saved." : "The device refused the change.";
                                            p.className = data.ParamData.result ? "ok" : "bad"; } }
    });
    Bridge.on(6, function (sub, data) {
      if (sub === 37 && data.Data) $("ufile").value = data.Data;
      if (sub === 120 && data.Data) $("ckey").value = data.Data;
      if (sub === 121) $("cresult").textContent = data.Code ? "The key file could not be read." : "Key " + (data.Data ? data.Data.AWSAccessKeyId : "");
      if (sub === 38 && data.status && data.status !== "do in callback") {
        var r = $("uresult"); if (!r) return;
        if (data.status === "percent") { $("uprogress").value = data.percent; r.textContent = data.percent + " %"; r.className = ""; }
        else { r.textContent = upgradeWords[data.status] || data.status;
               r.className = data.status === "upgrade ok" ? "ok" : "bad"; if (data.status === "upgrade ok") $("uprogress").value = 100; }
      }
    });
    Bridge.on(7, function (sub, data) {
      if (sub === 122) { var c = $("cresult"); if (c) c.textContent = data.Code ? "The device refused." : "Sent."; return; }
      var e = $("eresult"); if (!e) return;
      e.textContent = data.RetVal === 0 ? "The test e-mail was sent." : "The test failed (" + data.RetVal + ").";
      e.className = data.RetVal === 0 ? "ok" : "bad";
    });
    Bridge.on(17, function (sub, data) { log("face link: " + (data.ConStatus ? "up" : "down")); });
    Bridge.on(18, function (sub, data) { var r = $("rresult"); if (r) r.textContent = JSON.stringify(data, null, 1); });
    Bridge.on(19, function (sub, data) { var r = $("rresult"); if (r) r.textContent = JSON.stringify(data, null, 1); });
    Bridge.on(54, function (sub, data) {
      if (data.Code) return;
      if (sub === 55) chosenFolder = data.Path; else chosenFile = data.Path;
      ["bfolder", "lfolder", "ffolder"].forEach(function (id) { if (sub === 55 && $(id)) $(id).value = data.Path; });
      ["ffile", "bfile"].forEach(function (id) { if (sub === 56 && $(id)) $(id).value = data.Path; });
    });
    Bridge.on(55, function (sub, data) { var r = $("fresult"); if (r) r.textContent = JSON.stringify(data); });
    Bridge.on(56, function (sub, data) {
      var r = $("lresult"); if (r) { r.textContent = data.Code ? "The spreadsheet could not be written." : "The spreadsheet was written.";
                                     r.className = data.Code ? "bad" : "ok"; }
    });
    Bridge.on(57, function () {});
    Bridge.onControl(2, function () {});
  }

  function start(generation) {
    var nav = $("tabs");
    $("state").textContent = T(47, "connecting");
    Object.keys(tabs).forEach(function (name) { var b = el("button", {"data-tab": name}, tabLabels[name]); b.onclick = function () { show(name); }; nav.appendChild(b); });
    wire();
    Bridge.open(function (d) {
      init = d; picturePort = d.port || 0; pictureKey = d.pictureKey || "";
      $("devname").textContent = T(215, "Device settings") + " (pages " + generation + ", edition " + d.version + ")";
    });
  }
  return { start: start, show: show, channels: function () { return channels; } };
})();
