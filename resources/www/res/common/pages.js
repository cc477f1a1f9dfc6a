// The device pages: channel states with a live picture, the parameter pages by name in the
// device's setup groups (one form engine over each page's fields), the e-mail test, upgrades, cloud credentials, backups, the device log
// as a spreadsheet, camera parameter files and simple requests. Every message goes through
// Bridge; the pages load nothing from outside the program's resources.
var Pages = (function () {
  var init = {}, channels = 0, login = null, status610 = null, status611 = null;
  var picturePort = 0, pictureKey = "", liveCh = -1, lastParam = null, lastAnswer = null, chosenFolder = "", chosenFile = "";
  var $ = function (id) { return document.getElementById(id); };
  // Result lines waiting for the device's answer, with what each says should the device go offline
  // first: the window drops a request it cannot send, and one under way ends with the connection.
  var online = false, awaiting = {};
  function say(id, text, cls) { delete awaiting[id]; var r = $(id); if (r) { r.textContent = text; r.className = cls; } }
  // A request about to go out: false (and said on its line) while the device is offline.
  function reachable(id) {
    if (online) return true;
    say(id, "The device is offline: nothing was sent.", "bad");
    return false;
  }
  function awaitAnswer(id, text, lost) { say(id, text, ""); awaiting[id] = lost; }
  function connectionLost() {
    Object.keys(awaiting).forEach(function (id) { say(id, awaiting[id], "bad"); });
  }
  var lostSave = "The device went offline before it answered: the change may not have been saved.";
  var lostRead = "The device went offline before it answered.";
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
  // A path that only its chooser fills: the client takes no path typed into a page.
  function chosenField(parent, label, id, value) {
    var i = field(parent, label, id, value); i.readOnly = true; i.className = "ro"; return i;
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

  // A tab the operator chooses. The Channel tab reads the device's channel states anew: a
  // channel renamed on the device since the login (from the live view, say) shows its name, which
  // the device need not report by itself. The login's own reading comes from the window.
  function choose(name) {
    if (name === "Channels" && online) askStates();
    show(name);
  }
  function askStates() {
    Bridge.send(125, 0, {CmdMainType: 890, CmdSubType: 610});
    Bridge.send(125, 0, {CmdMainType: 890, CmdSubType: 611});
  }

  // ---- channels and live picture
  function stopLive() {
    var img = $("liveimg"); if (img) img.removeAttribute("src");
    if (liveCh >= 0) Bridge.control({msgID: 2});
    liveCh = -1;
  }
  function startLive(ch) {
    var img = $("liveimg"); if (!img) return;
    if (!online) { $("livech").textContent = T(1111, "Offline"); return; }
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
      // While the device is offline no channel of it can be reached, whatever it said before.
      var chState = !online ? "offline" : info.CurChnState === undefined ? "?" : (info.CurChnState ? "online" : "offline");
      var stateWords = {online: T(68, "online"), offline: T(1111, "offline"), "?": "?"};
      r.appendChild(el("td", {}, "CH" + (c + 1)));
      // The name the device holds (its report): after the live view's Sync alone the client's
      // trees name the channel otherwise, which the device is never told.
      r.appendChild(el("td", {}, info.CurChnName || ""));
      r.appendChild(el("td", {"class": chState === "online" ? "ok" : "bad"}, stateWords[chState]));
      r.appendChild(el("td", {}, online && status610 ? (bit(status610.RecordStatus, c) ? "yes" : "no") : "?"));
      r.appendChild(el("td", {}, online && status610 ? (bit(status610.MotionStatus, c) ? "alarm" : "-") : "?"));
      var td = el("td"); (function (ch) { button(td, T(1651, "Live"), function () { startLive(ch); }); })(c);
      r.appendChild(td); t.appendChild(r);
    }
    main.appendChild(t);
    var live = el("div", {id: "live"}); live.appendChild(el("div", {id: "livech"}, "no picture"));
    live.appendChild(el("img", {id: "liveimg", alt: ""})); main.appendChild(live);
    button(main, T(271, "Stop"), stopLive);
  }
  tab("Channels", channelTable, T(3, "Channels"));

  // ---- the parameter pages by name: one form engine over what the client knows of each page
  // (fields, widths, ranges, arrays, groups). A page's answer is edited in a copy; every input
  // writes its value back into that copy, checked against its field's range, before a save.
  var answers = 0, catalog = [], pageNow = null, pageAnswer = null, pageEdit = null, pageRecord = 0, binds = [];
  var groupWords = function (g) {
    return {channel: T(3, "Channel"), recording: T(306, "Recording"), alarm: T(1, "Alarm"),
            intelligent: T(479, "Intelligent"), network: T(12800, "Network"), system: T(474, "System")}[g] || g;
  };
  var groupOrder = ["channel", "recording", "alarm", "intelligent", "network", "system"];
  var wordsFor = {Chn: "channel", Ch: "channel", Rec: "record", Pos: "position", Num: "number", Sw: "switch",
                  Ptz: "PTZ", Ipc: "camera", Ip: "IP", Osd: "OSD", Dst: "daylight saving", Ntp: "NTP"};
  // A key as readable words: "ChnAlarmPosX" is "Channel alarm position X".
  function words(key) {
    var parts = String(key).replace(/_/g, " ").replace(/([a-z0-9])([A-Z])/g, "$1 $2").replace(/([A-Za-z])([0-9])/g, "$1 $2")
                           .split(/\s+/).filter(Boolean);
    var s = parts.map(function (p, i) { var w = wordsFor[p] || p; return i ? (w === w.toUpperCase() ? w : w.toLowerCase()) : w; }).join(" ");
    return s.charAt(0).toUpperCase() + s.slice(1);
  }
  function descOf(key, group) {
    if (!pageNow) return null;
    var any = null;
    for (var i = 0; i < pageNow.fields.length; i++) {
      var f = pageNow.fields[i];
      if (f.key !== key) continue;
      if ((f.in || null) === (group || null)) return f;
      any = any || f;
    }
    return any;
  }
  function utf8Length(s) { return unescape(encodeURIComponent(s)).length; }
  // A number read from its input: the value, or an error text when it lies outside the field's range.
  function numberFrom(text, d, label) {
    var v = Number(String(text).trim());
    if (String(text).trim() === "" || !isFinite(v)) return {bad: label + ": " + "not a number"};
    if (d && d.min !== undefined && (v < d.min || v > d.max || (d.kind !== "float" && Math.floor(v) !== v)))
      return {bad: label + ": " + rangeWords(d.min, d.max, d)};
    return {v: v};
  }
  function bind(input, read) { binds.push({input: input, read: read}); return input; }
  function labelled(parent, label, input) {
    var p = el("div", {"class": "fld"}); p.appendChild(el("label", {}, label)); p.appendChild(input); parent.appendChild(p);
    return input;
  }
  function shownAs(d) { return d && d.show ? d.show : ""; }
  // What a key is called on the page: its meaning's words, else its parts spelled out.
  function labelOf(key, d) { return d && d.label ? d.label : words(key); }
  function rangeWords(lo, hi, d) { return lo + " to " + hi + (d && d.unit ? " " + d.unit : ""); }
  // The upper bound the record itself gives (the chosen resolution's highest frame rate).
  function limitOf(holder, d) {
    if (!d || !d.limit) return null;
    var a = holder[d.limit.key], i = holder[d.limit.index];
    var v = Array.isArray(a) && typeof i === "number" ? a[i] : undefined;
    if (v && typeof v === "object") v = v.item;
    return typeof v === "number" && v > 0 ? v : null;
  }
  // A choice among named values; a value the device sends that has no name stays as it came.
  function choiceInput(holder, key, d, path, options) {
    var v = holder[key], s = el("select", {"data-path": path}), known = false;
    options.forEach(function (o) {
      var opt = el("option", {value: String(o[0])}, o[1]); if (o[0] === v) { opt.selected = true; known = true; } s.appendChild(opt);
    });
    if (!known) { var raw = el("option", {value: String(v)}, String(v) + " (" + T(12850, "value without a name") + ")"); raw.selected = true; s.insertBefore(raw, s.firstChild); }
    if (d.ro) { s.disabled = true; return s; }
    return bind(s, function () { holder[key] = Number(s.value); });
  }
  function optionsOf(holder, d) {
    if (d.allowed) {
      // The preset bit rates the chosen resolution allows, by their place in the list.
      var a = holder[d.allowed.key], i = holder[d.allowed.index], m = Array.isArray(a) && typeof i === "number" ? a[i] : undefined;
      if (m && typeof m === "object") m = m.item;
      var out = [];
      for (var b = 0; b < 32; b++) if (typeof m !== "number" || ((m >>> b) & 1)) out.push([b, T(12851, "Preset") + " " + (b + 1)]);
      return out;
    }
    return d.values || [];
  }
  // A switch: off is 0; on keeps the device's own non-zero value, else 1.
  function flagInput(holder, key, d, path) {
    var v = holder[key], i = el("input", {type: "checkbox", "data-path": path});
    i.checked = typeof v === "boolean" ? v : !!v;
    if (d && d.ro) { i.disabled = true; return i; }
    return bind(i, function () {
      if (typeof v === "boolean") holder[key] = i.checked;
      else holder[key] = i.checked ? (v ? v : 1) : 0;
    });
  }
  function resolutionInput(holder, key, d, path) {
    var w = holder.ResolutionWidth, h = holder.ResolutionHight, n = typeof holder.Num === "number" ? holder.Num : (w || []).length, o = [];
    for (var r = 0; Array.isArray(w) && Array.isArray(h) && r < Math.min(n, w.length, h.length); r++)
      if (itemOf(w, r) > 0 && itemOf(h, r) > 0) o.push([r, itemOf(w, r) + " \u00d7 " + itemOf(h, r)]);
    return choiceInput(holder, key, d, path, o);
  }
  function scalarInput(holder, key, d, label, path) {
    var v = holder[key], i, sh = shownAs(d);
    if (sh === "choice" && typeof v === "number") return choiceInput(holder, key, d, path, optionsOf(holder, d));
    if (sh === "resolution" && typeof v === "number") return resolutionInput(holder, key, d, path);
    if (sh === "flag" && (typeof v === "number" || typeof v === "boolean")) return flagInput(holder, key, d, path);
    if (typeof v === "boolean") return flagInput(holder, key, d, path);
    if (sh === "mask" && typeof v === "number") return maskInput(holder, key, path, d);
    if ((d && (d.kept || d.ro || d.kind === "equals" || d.kind === "dotted")) || isListCount(key)) {
      i = el("input", {"data-path": path, readonly: "readonly", "class": "ro"}); i.value = v === null ? "" : String(v);
      // A password the device shows is never shown in clear, not even read-only.
      if (sh === "password" || (!sh && /(pw|psw|passw)/i.test(String(key)))) i.type = "password";
      if (!d || !d.unit) return i;
      var ubox = el("span", {"class": "unit"}); ubox.appendChild(i); ubox.appendChild(el("span", {}, " " + d.unit)); return ubox;
    }
    if (typeof v === "number" && d && d.mask) return maskInput(holder, key, path, d);
    if (typeof v === "number") {
      i = el("input", {type: "number", "data-path": path}); i.value = String(v);
      var cap = limitOf(holder, d), dd = d;
      if (d && d.min !== undefined) {
        dd = {min: d.min, max: cap !== null ? Math.min(d.max, cap) : d.max, kind: d.kind, unit: d.unit};
        i.setAttribute("min", dd.min); i.setAttribute("max", dd.max); i.title = rangeWords(dd.min, dd.max, d);
      }
      if (d && d.unit) { var box = el("span", {"class": "unit"}); box.appendChild(i); box.appendChild(el("span", {}, " " + d.unit)); }
      // The device's own value goes back as it came, whatever its range; a new one is checked.
      bind(i, function () { if (i.value === String(v)) return; var r = numberFrom(i.value, dd, label); if (r.bad) return r.bad; holder[key] = r.v; });
      return box || i;
    }
    if (typeof v === "string") {
      i = el("input", {"data-path": path}); i.value = v;
      if (sh === "password" || (!sh && /(pw|psw|passw)/i.test(String(key)))) i.type = "password";
      return bind(i, function () {
        if (d && d.kind === "text" && utf8Length(i.value) > d.width) return label + ": at most " + d.width + " bytes";
        holder[key] = i.value;
        // A masked account list takes a long password only from a record marked as changed;
        // an untouched one keeps the stored password, never the asterisks shown.
        if (key === "c32Password" && "bChangedPsw" in holder) holder.bChangedPsw = i.value !== v ? 1 : 0;
      });
    }
    i = el("input", {"data-path": path, readonly: "readonly", "class": "ro"}); i.value = v === null ? "" : JSON.stringify(v);
    return i;
  }
  // A 32-bit mask as a check list of channels (or of the named bits of its meaning); bits
  // beyond the list keep their values.
  function maskInput(holder, key, path, d) {
    var box = el("span", {"class": "mask", "data-path": path}), boxes = [];
    var named = d && d.values ? d.values : null, n = Math.min(32, Math.max(channels, 1));
    var orig = holder[key] >>> 0, bitsOf = named ? named.map(function (x) { return x[0]; }) : [];
    if (!named) for (var b0 = 0; b0 < n; b0++) bitsOf.push(b0);
    bitsOf.forEach(function (b, k) {
      var c = el("input", {type: "checkbox", "data-bit": b}); c.checked = ((orig >>> b) & 1) === 1; boxes.push(c);
      var l = el("label", {"class": "bit"}); l.appendChild(c); l.appendChild(document.createTextNode(named ? named[k][1] : String(b + 1))); box.appendChild(l);
    });
    bind(box, function () {
      var v = orig;
      boxes.forEach(function (c, k) { var b = bitsOf[k]; v = c.checked ? (v | (1 << b)) : (v & ~(1 << b)); });
      holder[key] = v >>> 0;
    });
    return box;
  }
  function itemOf(a, i) { var e = a[i]; return e && typeof e === "object" ? e.item : e; }
  function setItem(a, i, v) { if (a[i] && typeof a[i] === "object") a[i].item = v; else a[i] = v; }
  // Channel masks of 32 channels a word: one check box per channel of the device.
  function wordsMask(a, path) {
    var box = el("span", {"class": "mask", "data-path": path}), boxes = [], n = Math.min(a.length * 32, Math.max(channels, 1));
    for (var c = 0; c < n; c++) {
      var w = itemOf(a, c >> 5) >>> 0, x = el("input", {type: "checkbox", "data-bit": c}); x.checked = ((w >>> (c & 31)) & 1) === 1; boxes.push(x);
      var l = el("label", {"class": "bit"}); l.appendChild(x); l.appendChild(document.createTextNode(String(c + 1))); box.appendChild(l);
    }
    bind(box, function () {
      var words = a.map(function (e, i) { return itemOf(a, i) >>> 0; });
      boxes.forEach(function (x, c) { var k = c >> 5, m = 1 << (c & 31); words[k] = (x.checked ? (words[k] | m) : (words[k] & ~m)) >>> 0; });
      words.forEach(function (w, i) { if (w !== (itemOf(a, i) >>> 0)) setItem(a, i, w); });
    });
    return box;
  }
  // Switches held one byte each (nested lists as rows); on keeps the device's non-zero value.
  function flagList(a, d, path) {
    var box = el("span", {"class": "list", "data-path": path}), names = d && d.values ? d.values : null;
    a.forEach(function (e, i) {
      if (Array.isArray(e)) { var line = el("div", {"class": "line"}); line.appendChild(el("span", {}, String(i + 1) + ": ")); line.appendChild(flagList(e, null, path + "." + i)); box.appendChild(line); return; }
      var wrapped = e && typeof e === "object" && typeof e.item === "number";
      var l = el("label", {"class": "bit"}); l.appendChild(wrapped ? flagInput(e, "item", null, path + "." + i + ".item") : flagInput(a, i, null, path + "." + i));
      l.appendChild(document.createTextNode(names && typeof names[i] === "string" ? names[i] : String(i + 1))); box.appendChild(l);
    });
    return box;
  }
  // An IPv4 address held as four bytes (plain or as {"item": v}), or as four keys of one record.
  function dottedOf(bytes) { return bytes.join("."); }
  function parseDotted(t) {
    var m = /^\s*(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})\s*$/.exec(t);
    if (!m) return null;
    var b = m.slice(1).map(Number);
    return b.every(function (x) { return x <= 255; }) ? b : null;
  }
  function addressInput(get, put, label, path, ro) {
    var i = el("input", {"data-path": path, "class": ro ? "ro addr" : "addr"}); i.value = dottedOf(get());
    if (ro) { i.readOnly = true; return i; }
    return bind(i, function () {
      if (i.value.trim() === dottedOf(get())) return;
      var b = parseDotted(i.value); if (!b) return label + ": " + T(12852, "an address such as 192.168.1.10");
      put(b);
    });
  }
  // Sixteen bytes: an IPv4 address in the first four, or an IPv6 address in all of them.
  function ipv6Text(b) {
    var g = []; for (var k = 0; k < 16; k += 2) g.push(((b[k] << 8) | b[k + 1]).toString(16));
    return g.join(":").replace(/(^|:)0(:0)+(:|$)/, "::");
  }
  function parseIpv6(t) {
    t = t.trim(); if (!/^[0-9a-fA-F:]+$/.test(t) || t.split("::").length > 2) return null;
    var halves = t.split("::"), head = halves[0] ? halves[0].split(":") : [], tail = halves.length > 1 && halves[1] ? halves[1].split(":") : [];
    var fill = 8 - head.length - tail.length; if (fill < (halves.length > 1 ? 1 : 0) || (halves.length === 1 && fill !== 0)) return null;
    var g = head.concat(new Array(fill).fill("0"), tail), out = [];
    for (var k = 0; k < 8; k++) { if (!/^[0-9a-fA-F]{1,4}$/.test(g[k])) return null; var v = parseInt(g[k], 16); out.push(v >> 8, v & 255); }
    return out;
  }
  function address16(holder, key, label, path) {
    var a = holder[key], v6 = holder.IPType === 1, i = el("input", {"data-path": path, "class": "addr"});
    var text = function () { return v6 ? ipv6Text(a) : dottedOf(a.slice(0, 4)); };
    i.value = text();
    return bind(i, function () {
      if (i.value.trim() === text()) return;
      var b = i.value.indexOf(":") >= 0 ? parseIpv6(i.value) : parseDotted(i.value);
      if (!b) return label + ": " + T(12853, "an IPv4 or IPv6 address");
      b.forEach(function (x, k) { a[k] = x; });
    });
  }
  // Seven days of hour masks (bit h: the hour from h o'clock); the bits past 24 keep their values.
  function hoursGrid(parent, a, path, label) {
    var t = el("table", {"class": "grid hours", "data-path": path}), cells = [];
    t.appendChild(el("caption", {}, label));
    var head = el("tr"); head.appendChild(el("th"));
    for (var hh = 0; hh < 24; hh++) head.appendChild(el("th", {"class": "hour"}, String(hh)));
    t.appendChild(head);
    a.slice(0, 7).forEach(function (e, d) {
      var tr = el("tr"), w = itemOf(a, d) >>> 0, row = []; tr.appendChild(el("th", {}, dayWords[d] || String(d + 1)));
      for (var h = 0; h < 24; h++) {
        var td = el("td", {"data-slot": d + ":" + h, title: (dayWords[d] || d + 1) + " " + h + ":00", "class": ((w >>> h) & 1) ? "on" : ""});
        paintable(td); tr.appendChild(td); row.push(td);
      }
      cells.push(row); t.appendChild(tr);
    });
    bind(t, function () {
      cells.forEach(function (row, d) {
        var old = itemOf(a, d), w = (old >>> 0) & 0xFF000000;
        row.forEach(function (td, h) { if (td.className === "on") w |= (1 << h); });
        var v = old < 0 ? (w | 0) : (w >>> 0);
        if (v !== old) setItem(a, d, v);
      });
    });
    parent.appendChild(t);
  }
  function isDayArray(a) {
    return a.length > 0 && a.every(function (e) {
      return e && typeof e === "object" && !Array.isArray(e) && Object.keys(e).length > 0 &&
             Object.keys(e).every(function (k) { return /(Lo|Hi)$/.test(k) && typeof e[k] === "number"; });
    });
  }
  var dayWords = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
  // A week of half hours per kind: rows are days, columns half hours; a click or a drag paints.
  function scheduleGrid(parent, days, path) {
    var kinds = Object.keys(days[0]).filter(function (k) { return /Lo$/.test(k); }).map(function (k) { return k.slice(0, -2); });
    kinds.forEach(function (kind) {
      var t = el("table", {"class": "grid", "data-path": path, "data-kind": kind});
      if (kinds.length > 1) t.appendChild(el("caption", {}, words(kind)));
      var head = el("tr"); head.appendChild(el("th"));
      for (var hh = 0; hh < 24; hh++) head.appendChild(el("th", {colspan: 2, "class": "hour"}, String(hh)));
      t.appendChild(head);
      var cells = [];
      for (var d = 0; d < days.length; d++) {
        var tr = el("tr"); tr.appendChild(el("th", {}, days.length === 7 ? dayWords[d] : String(d + 1)));
        var lo = days[d][kind + "Lo"] >>> 0, hi = days[d][kind + "Hi"] >>> 0, row = [];
        for (var s = 0; s < 48; s++) {
          var on = s < 32 ? ((lo >>> s) & 1) : ((hi >>> (s - 32)) & 1);
          var td = el("td", {"data-slot": d + ":" + s, title: (days.length === 7 ? dayWords[d] : d + 1) + " " +
                             Math.floor(s / 2) + ":" + (s % 2 ? "30" : "00"), "class": on ? "on" : ""});
          paintable(td); tr.appendChild(td); row.push(td);
        }
        cells.push(row); t.appendChild(tr);
      }
      bind(t, function () {
        cells.forEach(function (row, d) {
          var lo = 0, hi = (days[d][kind + "Hi"] >>> 0) & 0xFFFF0000;
          row.forEach(function (td, s) { if (td.className === "on") { if (s < 32) lo |= (1 << s); else hi |= (1 << (s - 32)); } });
          days[d][kind + "Lo"] = lo >>> 0; days[d][kind + "Hi"] = hi >>> 0;
        });
      });
      parent.appendChild(t);
    });
  }
  // A grid cell toggled by a click; a drag from it paints the cells it passes the same way.
  var paint = null;
  document.addEventListener("mouseup", function () { paint = null; });
  function paintable(td) {
    td.onmousedown = function (e) { paint = td.className === "on" ? "" : "on"; td.className = paint; e.preventDefault(); };
    td.onmouseover = function () { if (paint !== null) td.className = paint; };
  }
  function scalar(v) { return v === null || typeof v !== "object"; }
  function listOf(key) {
    var l = pageNow && pageNow.lists ? pageNow.lists.filter(function (x) { return x.key === key; }) : [];
    return l.length ? l[0] : null;
  }
  function isListCount(key) { return !!(pageNow && pageNow.lists && pageNow.lists.some(function (x) { return x.count === key; })); }
  function zeroed(e) {
    var o = JSON.parse(JSON.stringify(e));
    (function clear(x) { Object.keys(x).forEach(function (k) { var v = x[k];
      if (typeof v === "number") x[k] = 0; else if (typeof v === "string") x[k] = ""; else if (typeof v === "boolean") x[k] = false;
      else if (v && typeof v === "object") clear(v); }); })(o);
    return o;
  }
  // An array of records: a table when every record holds plain values, groups otherwise. In a
  // list whose count says how many entries are in use, rows are added and removed.
  function recordTable(parent, holder, key, path, group) {
    var a = holder[key], list = listOf(key);
    var shown = list ? Math.max(0, Math.min(Number(holder[list.count]) || 0, a.length)) : a.length;
    var flat = a.every(function (e) { return Object.keys(e).every(function (k) { return scalar(e[k]); }); });
    var box = el("div", {"class": "records", "data-path": path});
    function setCount(n) { holder[list.count] = n; redraw(); }
    // The entries after it move up; the freed last one is cleared.
    function removeRow(i) { if (!collectInto()) return; a.splice(i, 1); a.push(zeroed(a[0])); setCount(shown - 1); }
    if (flat) {
      var t = el("table"), cols = ordered(a[0]).filter(function (c) { var cd = descOf(c, key); return !cd || (cd.show !== "internal" && cd.show !== "part"); }), h = el("tr");
      h.appendChild(el("th", {}, "#")); cols.forEach(function (c) { h.appendChild(el("th", {}, labelOf(c, descOf(c, key)))); });
      if (list) h.appendChild(el("th")); t.appendChild(h);
      a.slice(0, shown).forEach(function (e, i) {
        var tr = el("tr"); tr.appendChild(el("td", {}, String(i + 1)));
        // A value wrapped as {"item": v} takes its array's range: the device keeps only its low bytes.
        cols.forEach(function (c) {
          var own = descOf(c, key), wrapped = c === "item" && cols.length === 1 && (!own || own.show === "group"), td = el("td"), cd = wrapped ? descOf(key, group) : descOf(c, key);
          td.appendChild(fieldInput(e, c, cd, wrapped ? labelOf(key, descOf(key, group)) + " " + (i + 1) : labelOf(c, cd),
                                    path + "." + i + "." + c));
          tr.appendChild(td);
        });
        if (list) {
          var td = el("td");
          button(td, T(12801, "Remove"), function () { removeRow(i); }).className = "act del";
          tr.appendChild(td);
        }
        t.appendChild(tr);
      });
      box.appendChild(t);
    } else {
      a.slice(0, shown).forEach(function (e, i) {
        var fs = el("fieldset"); fs.appendChild(el("legend", {}, labelOf(key, descOf(key, group)) + " " + (i + 1)));
        render(fs, e, path + "." + i, key);
        if (list) button(fs, T(12801, "Remove"), function () { removeRow(i); }).className = "act del";
        box.appendChild(fs);
      });
    }
    if (list && shown < a.length) {
      button(box, T(12802, "Add"), function () {
        if (!collectInto()) return;
        a[shown] = zeroed(a[shown]); setCount(shown + 1);
      }).className = "act add";
    }
    parent.appendChild(box);
  }
  // A motion detection grid: row after row of cells, one bit each (lowest bit first) in the
  // area's bytes; cells past the bytes' room are not shown, bits past the grid keep their values.
  function motionGrid(parent, obj, path) {
    var bytes = obj.BlockRegion, rows = obj.MbRow, cols = obj.MbCol;
    var fs = el("fieldset"); fs.appendChild(el("legend", {}, T(12837, "Detection area")));
    if (!(cols > 0 && rows > 0)) { parent.appendChild(fs); return; }
    rows = Math.min(rows, Math.floor(bytes.length * 8 / cols));
    var t = el("table", {"class": "grid mgrid", "data-path": path + ".BlockRegion"}), cells = [];
    for (var r = 0; r < rows; r++) {
      var tr = el("tr");
      for (var c = 0; c < cols; c++) {
        var n = r * cols + c, on = (bytes[n >> 3] >> (n & 7)) & 1;
        var td = el("td", {"data-cell": r + ":" + c, "class": on ? "on" : ""});
        paintable(td); tr.appendChild(td); cells.push(td);
      }
      t.appendChild(tr);
    }
    bind(t, function () {
      cells.forEach(function (td, n) {
        var b = n >> 3, m = 1 << (n & 7);
        bytes[b] = td.className === "on" ? (bytes[b] | m) : (bytes[b] & ~m);
      });
    });
    button(fs, T(12838, "All"), function () { cells.forEach(function (td) { td.className = "on"; }); });
    button(fs, T(12839, "None"), function () { cells.forEach(function (td) { td.className = ""; }); });
    // The channel's live picture under the cells, so that the area is drawn over what the camera sees.
    var view = el("div", {"class": "mview"}), pic = el("img", {id: "gridimg", alt: ""});
    view.appendChild(pic); view.appendChild(t); fs.appendChild(view); parent.appendChild(fs);
    if (online && picturePort && typeof obj.ch === "number") {
      liveCh = obj.ch;
      pic.src = "http://127.0.0.1:" + picturePort + "/action?ch=" + obj.ch + ",streamType=1,w=352,h=288,t=" + Date.now() + ",key=" + pictureKey + ",end";
    }
  }
  // Plain arrays as rows of small inputs; an array of arrays as one row each.
  function listRow(v, d, label, path) {
    var row = el("span", {"class": "list"}), names = d && Array.isArray(d.values) && typeof d.values[0] === "string" ? d.values : null;
    v.forEach(function (e, i) {
      var name = names && names[i] ? names[i] : String(i + 1);
      if (names && (scalar(e) || Array.isArray(e))) row.appendChild(el("span", {"class": "ename"}, name + " "));
      if (scalar(e)) row.appendChild(scalarInput(v, i, d && d.show === "list" ? {min: d.min, max: d.max, kind: d.kind, width: d.width, ro: d.ro, unit: d.unit} : d, label + " " + name, path + "." + i));
      else if (Array.isArray(e) && names) { var nl = el("div", {"class": "line"}); nl.appendChild(el("span", {"class": "ename"}, name + " ")); nl.appendChild(listRow(e, {min: d.min, max: d.max, kind: d.kind, width: d.width}, label + " " + name, path + "." + i)); row.removeChild(row.lastChild); row.appendChild(nl); }
      else if (Array.isArray(e)) { var line = el("div", {"class": "line"}); line.appendChild(listRow(e, d, label + " " + (i + 1), path + "." + i)); row.appendChild(line); }
      else { var inner = el("fieldset"); render(inner, e, path + "." + i, null); row.appendChild(inner); }
    });
    return row;
  }
  // Keys in the order of the page's fields (the order of the device's record), others after.
  function ordered(obj) {
    var keys = Object.keys(obj);
    if (Array.isArray(obj) || !pageNow) return keys;
    var at = {};
    pageNow.fields.forEach(function (f, i) { if (at[f.key] === undefined) at[f.key] = i; });
    return keys.map(function (k, i) { return [at[k] === undefined ? 100000 + i : at[k], k]; })
               .sort(function (a, b) { return a[0] - b[0]; }).map(function (x) { return x[1]; });
  }
  function gridMode(obj) { return Array.isArray(obj.BlockRegion) && typeof obj.MbRow === "number" && typeof obj.MbCol === "number"; }
  // The form of one value: groups for records, grids for week schedules, tables for records'
  // arrays, a row of inputs for plain arrays.
  function render(parent, obj, path, group) {
    var area = gridMode(obj) ? (obj.MbRow >= 200 && obj.MbRow <= 202 ? "rect" : "grid") : "";
    ordered(obj).forEach(function (k) {
      var v = obj[k], p = path ? path + "." + k : k, d = descOf(k, group), sh = shownAs(d), label = labelOf(k, d);
      // A detection area is a grid of cells or a set of rectangles, as the device's record says.
      if (area && k === "BlockRegion") { if (area === "grid") motionGrid(parent, obj, path); return; }
      if (area === "grid" && k === "RectRegion") return;
      // Sizes, counts and reserved bytes are the device's: kept as they came, never shown.
      if (sh === "internal") return;
      if (scalar(v) || sh === "octets" || sh === "devtype") { labelled(parent, label, fieldInput(obj, k, d, label, p)); return; }
      if (Array.isArray(v)) {
        if (sh === "hours") { hoursGrid(parent, v, p, label); return; }
        if (isDayArray(v)) { var fs0 = el("fieldset"); fs0.appendChild(el("legend", {}, label)); scheduleGrid(fs0, v, p); parent.appendChild(fs0); return; }
        if (sh === "address" || sh === "address16" || sh === "mask" || sh === "flags") { labelled(parent, label, fieldInput(obj, k, d, label, p)); return; }
        if (v.length && v.every(function (e) { return e && typeof e === "object" && !Array.isArray(e); })) {
          var fs1 = el("fieldset"); fs1.appendChild(el("legend", {}, label)); recordTable(fs1, obj, k, p, group); parent.appendChild(fs1); return;
        }
        labelled(parent, label, listRow(v, d, label, p)); return;
      }
      var fs = el("fieldset"); fs.appendChild(el("legend", {}, label)); render(fs, v, p, k); parent.appendChild(fs);
    });
  }
  // A 64-bit device type given as its two signed 32-bit halves, by the kind in its bits 40 to 43.
  function deviceKind(lo, hi) {
    if (typeof lo !== "number" || typeof hi !== "number" || (lo === 0 && hi === 0)) return "Unknown";
    var kind = (hi >>> 8) & 15;
    return kind === 3 ? "NVR" : kind === 4 ? "IPC" : kind === 7 ? "SWITCH" : "DVR";
  }
  // The input of one key as its meaning says: addresses, masks and switch lists whole, else one value.
  function fieldInput(obj, k, d, label, p) {
    var v = obj[k], sh = shownAs(d);
    if (sh === "octets") {
      var keys = d.values;
      return addressInput(function () { return keys.map(function (x) { return obj[x]; }); },
                          function (b) { keys.forEach(function (x, i) { obj[x] = b[i]; }); }, label, p, d.ro);
    }
    if (sh === "devtype") {
      var dt = el("input", {"data-path": p, readonly: "readonly", "class": "ro"});
      dt.value = deviceKind(obj[d.values[0]], obj[d.values[1]]);
      return dt;
    }
    if (Array.isArray(v) && sh === "address")
      return addressInput(function () { return v.map(function (e, i) { return itemOf(v, i); }); },
                          function (b) { b.forEach(function (x, i) { setItem(v, i, x); }); }, label, p, d.ro);
    if (Array.isArray(v) && sh === "address16") return address16(obj, k, label, p);
    // A channel list of one byte a channel is a list of switches, not of 32-bit words.
    if (Array.isArray(v) && sh === "mask") return d.width === 1 ? flagList(v, null, p) : wordsMask(v, p);
    if (Array.isArray(v) && sh === "flags") return flagList(v, d, p);
    if (Array.isArray(v)) return listRow(v, d, label, p);
    return scalarInput(obj, k, d, label, p);
  }
  // The records a page edits: the answer itself, or its channels' list (a per-channel page).
  function records() { return pageEdit && !Array.isArray(pageEdit) && Array.isArray(pageEdit.AllChData) ? pageEdit.AllChData : pageEdit; }
  function redraw() {
    var form = $("pform"); if (!form) return;
    form.innerHTML = ""; binds = [];
    if (liveCh >= 0 && !$("liveimg")) stopLive();
    var recs = records();
    if (recs === null || typeof recs !== "object") return;
    if (Array.isArray(recs) && !recs.length) { form.appendChild(el("div", {"class": "none"}, T(12836, "The device has none of these."))); return; }
    if (Array.isArray(recs) && recs.length && recs.every(function (e) { return e && typeof e === "object" && !Array.isArray(e); })) {
      // The device's accounts are picked by their names, every other list by its channel.
      var accounts = pageNow.id === 505, pick = el("select", {id: "pchan"});
      recs.forEach(function (e, i) {
        var o = el("option", {value: i}, accounts ? (e.UserName2 || e.UserName || T(12856, "Account") + " " + (i + 1)) : T(3, "Channel") + " " + (i + 1));
        if (i === pageRecord) o.selected = true; pick.appendChild(o);
      });
      pick.onchange = function () { if (collectInto()) { pageRecord = +pick.value; redraw(); } else pick.value = pageRecord; };
      labelled(form, accounts ? T(12856, "Account") : T(3, "Channel"), pick);
      if (pageRecord >= recs.length) pageRecord = 0;
      render(form, recs[pageRecord], String(pageRecord), null);
    } else if (Array.isArray(recs)) {
      var holder = {}; holder[pageNow.name] = recs;
      render(form, holder, "", null);
    } else {
      render(form, recs, "", null);
    }
    if (pageNow.id === 530) ipChannels(form);
    if (pageNow.id === 827) certificatePage(form);
    showRaw();
  }
  // The record as the device answered it, for those who switch "Advanced" on.
  var advanced = false;
  function showRaw() {
    var r = $("praw"); if (!r) return;
    r.style.display = advanced ? "" : "none";
    r.textContent = advanced && pageEdit ? JSON.stringify(records(), null, 1) : "";
  }
  // Every input's value into the copy; the first value out of range refuses, and nothing is sent.
  function collectInto() {
    for (var i = 0; i < binds.length; i++) {
      var bad = binds[i].read();
      if (bad) { say("presult", bad, "bad"); binds[i].input.focus && binds[i].input.focus(); return false; }
    }
    return true;
  }
  // What a save of the form sends, or null (with the reason shown) when a value is refused.
  function collect() {
    if (!pageEdit || !collectInto()) return null;
    return !Array.isArray(pageEdit) && Array.isArray(pageEdit.AllChData) ? pageEdit.AllChData : pageEdit;
  }
  function sendPage(obj) {
    if (!reachable("presult")) return;
    awaitAnswer("presult", T(12803, "Saving..."), lostSave); Bridge.param(pageNow.id, 1, pageNow.save, obj);
  }
  function savePage() {
    if (!pageNow || !pageEdit) { say("presult", T(12804, "Read the page first."), "bad"); return; }
    var obj = collect(); if (obj === null) return;
    var files = pageNow.id === 827 && certChoice.CerFile && certChoice.KeyFile;
    if (!files && JSON.stringify(pageEdit) === JSON.stringify(pageAnswer)) { say("presult", T(12805, "Nothing was changed."), ""); return; }
    if (files) { obj = JSON.parse(JSON.stringify(obj)); obj.CerFile = certChoice.CerFile.Token; obj.KeyFile = certChoice.KeyFile.Token; }
    sendPage(obj);
  }
  function readPage() {
    if (!pageNow) return;
    if (!pageNow.query) { commandPage(); return; }
    if (!reachable("presult")) return;
    awaitAnswer("presult", T(12806, "Reading..."), lostRead);
    Bridge.param(pageNow.id, 0, pageNow.query, pageNow.condition || "");
  }
  // A page the device only takes (restoring the factory settings of the chosen groups): its form
  // starts from nothing chosen; the certificates page sends its files with buttons of its own.
  function commandPage() {
    pageAnswer = pageEdit = null; $("pform").innerHTML = "";
    if (pageNow.id === 823 || !pageNow.save) { certificatePage($("pform")); return; }
    var blank = {};
    pageNow.fields.forEach(function (f) { if (!f.kept && !f.in) blank[f.key] = 0; });
    pageAnswer = blank; pageEdit = JSON.parse(JSON.stringify(blank));
    redraw();
  }
  function openPage(id) {
    if (liveCh >= 0 && !$("liveimg")) stopLive();
    pageNow = null; pageAnswer = pageEdit = null; pageRecord = 0; certChoice = {};
    catalog.forEach(function (p) { if (p.id === id) pageNow = p; });
    Array.prototype.forEach.call(document.querySelectorAll("#pmenu button"), function (b) {
      b.className = +b.getAttribute("data-page") === id ? "on" : ""; });
    if (!pageNow) return false;
    $("ptitle").textContent = pageNow.name;
    $("pform").innerHTML = ""; say("presult", "", "");
    // The IP channels save operations (add, free), not the form.
    $("psave").disabled = !pageNow.save || (!pageNow.query && pageNow.id === 823) || pageNow.id === 530;
    readPage();
    return true;
  }
  tab("Settings", function (main) {
    var menu = el("div", {id: "pmenu"});
    groupOrder.forEach(function (g) {
      var pages = catalog.filter(function (p) { return p.group === g; });
      if (!pages.length) return;
      menu.appendChild(el("div", {"class": "mgroup"}, groupWords(g)));
      pages.forEach(function (p) { var b = el("button", {"data-page": p.id}, p.name); b.onclick = function () { openPage(p.id); }; menu.appendChild(b); });
    });
    var body = el("div", {id: "pbody"});
    body.appendChild(el("h2", {id: "ptitle"}, T(12807, "Choose a page on the left.")));
    var bar = el("div");
    button(bar, T(12808, "Refresh"), readPage, "pread");
    button(bar, T(224, "Save"), savePage, "psave");
    var adv = el("input", {type: "checkbox", id: "padv"}); adv.checked = advanced;
    adv.onchange = function () { advanced = adv.checked; showRaw(); };
    var advl = el("label", {"for": "padv", "class": "adv"}); advl.appendChild(adv); advl.appendChild(document.createTextNode(" " + T(12854, "Advanced")));
    bar.appendChild(advl);
    body.appendChild(bar);
    body.appendChild(el("div", {id: "presult"}));
    body.appendChild(el("div", {id: "pform"}));
    body.appendChild(el("pre", {id: "praw", style: "display: none"}));
    main.appendChild(menu); main.appendChild(body);
    if (pageNow) openPage(pageNow.id);
  }, T(12809, "Settings"));
  function showParam(sub, data) {
    if (!pageNow || !$("pform")) return;
    if (sub !== 0) {
      if (data && data.result) {
        say("presult", pageNow.query ? T(12810, "Saved. Read back from the device.") : T(18, "Saved successfully."), "ok");
        if (pageNow.query && online) { Bridge.param(pageNow.id, 0, pageNow.query, pageNow.condition || ""); }
      } else {
        say("presult", T(12811, "The device refused the change") + (data && data.code !== undefined ? " (" + data.code + ")." : "."), "bad");
      }
      return;
    }
    if (data === "err" || data === "no_right" || typeof data !== "object" || data === null) {
      pageAnswer = pageEdit = null; $("pform").innerHTML = "";
      say("presult", data === "no_right" ? T(12812, "No right to read this page.") : T(12813, "The device did not answer this page."), "bad");
      return;
    }
    pageAnswer = data; pageEdit = JSON.parse(JSON.stringify(data)); ++answers;
    redraw();
    var r = $("presult"); if (r && r.className !== "ok") say("presult", "", "");
  }
  // The IP channels: a camera added to a channel, or a channel freed; the list read back after.
  function ipChannels(form) {
    var fs = el("fieldset", {id: "ipadd"}); fs.appendChild(el("legend", {}, T(12814, "Add a camera")));
    var recs = records() || [];
    var ch = el("select", {id: "ipch"});
    recs.forEach(function (e, i) { ch.appendChild(el("option", {value: i}, T(3, "Channel") + " " + (i + 1))); });
    ch.value = pageRecord;
    labelled(fs, T(3, "Channel"), ch);
    var ip = labelled(fs, "IP", el("input", {id: "ipaddr"})), port = labelled(fs, T(12815, "Port"), el("input", {id: "ipport", type: "number", value: "80"}));
    // The protocol by its words (the device's own or a custom one), as the channel list shows it.
    var pd = descOf("Protocol", null), protoIn = el("input", {id: "ipproto", type: "number", value: "0"});
    if (pd && Array.isArray(pd.values)) {
      protoIn = el("select", {id: "ipproto"});
      pd.values.forEach(function (o) { protoIn.appendChild(el("option", {value: String(o[0])}, o[1])); });
    }
    var proto = labelled(fs, T(12816, "Protocol"), protoIn);
    var user = labelled(fs, T(12817, "User name"), el("input", {id: "ipuser", value: "admin"}));
    var pw = labelled(fs, T(177, "Password"), el("input", {id: "ippw", type: "password"}));
    button(fs, T(12802, "Add"), function () {
      var p = numberFrom(port.value, {min: 1, max: 65535}, T(12815, "Port")), pr = numberFrom(proto.value, {min: 0, max: 255}, T(12816, "Protocol"));
      if (!/^[0-9A-Za-z.:\-]+$/.test(ip.value)) { say("presult", T(12818, "Enter the camera's address."), "bad"); return; }
      if (p.bad || pr.bad) { say("presult", p.bad || pr.bad, "bad"); return; }
      sendPage({type: 0, data: [{boundchannel: +ch.value, ip: ip.value, port: p.v, protocol: pr.v, username: user.value, password: pw.value}]});
    }, "ipaddbtn");
    button(fs, T(12819, "Free the channel"), function () { sendPage({type: 2, data: [{deleteindex: +ch.value}]}); }, "ipdelbtn");
    form.appendChild(fs);
  }
  // The certificate files: chosen here, read and checked by the client; the page holds only a
  // token and the file's name.
  var certChoice = {};
  function certificateRow(parent, slot, label) {
    var p = el("div", {"class": "fld"}); p.appendChild(el("label", {}, label));
    var name = el("span", {id: "cert_" + slot, "class": "file"}, certChoice[slot] ? certChoice[slot].Name : T(12820, "no file chosen"));
    p.appendChild(name);
    button(p, T(12821, "Choose file..."), function () { Bridge.send(54, 58, {Page: pageNow.id, Slot: slot}); }, "certchoose_" + slot);
    parent.appendChild(p);
  }
  function certificatePage(form) {
    if (pageNow.id === 823) {
      var kind = el("select", {id: "certtype"});
      [T(12822, "Certificate"), T(12823, "Private key"), T(12824, "CA certificate")].forEach(function (n, i) { kind.appendChild(el("option", {value: i}, n)); });
      labelled(form, T(12825, "File kind"), kind);
      certificateRow(form, "file", T(12826, "File"));
      button(form, T(12827, "Install"), function () {
        if (!certChoice.file) { say("presult", T(12828, "Choose a file first."), "bad"); return; }
        sendPage({CerType: +kind.value, bInstall: 1, filePath: certChoice.file.Token});
      }, "certinstall");
      button(form, T(12801, "Remove"), function () { sendPage({CerType: +kind.value, bInstall: 0}); }, "certremove");
    } else {
      certificateRow(form, "CerFile", T(12822, "Certificate"));
      certificateRow(form, "KeyFile", T(12823, "Private key"));
    }
  }
  var certWords = {1: "", 3: "The file could not be read.", 4: "The file is empty.", 5: "The file is too large for the device."};
  function certificateAnswer(data) {
    if (!pageNow || data.Page !== pageNow.id) return;
    if (data.Code === 0) {
      certChoice[data.Slot] = data;
      var n = $("cert_" + data.Slot); if (n) n.textContent = data.Name + " (" + data.Size + " bytes)";
      say("presult", "", "");
    } else if (data.Code !== 1) {
      delete certChoice[data.Slot];
      var m = $("cert_" + data.Slot); if (m) m.textContent = T(12820, "no file chosen");
      say("presult", T(12830 + data.Code, certWords[data.Code] || "The file was not taken."), "bad");
    }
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
    button(main, "Read", function () {
      if (reachable("sresult")) { awaitAnswer("sresult", "reading...", lostRead); Bridge.param(868, 0, 1000, ""); }
    }, "sread");
    button(main, T(224, "Save"), ptzSave, "ssave");
    ch.onchange = showPtz;
    main.appendChild(el("div", {id: "sform"}));
    main.appendChild(el("div", {id: "sresult"}));
    if (ptzRows) showPtz(); else Bridge.param(868, 0, 1000, "");
  }, "PTZ schedule");
  // The channel index typed, or -1 when the text is no whole number from 1 (said by the caller).
  function ptzChannel() {
    var c = $("sch"), n = c ? Number(String(c.value).trim()) : 1;
    return c && String(c.value).trim() !== "" && Math.floor(n) === n && n >= 1 ? n - 1 : -1;
  }
  function ptzChannelBad() {
    var n = ptzRows ? ptzRows.length : channels;
    if (ptzChannel() >= 0 && (!ptzRows || ptzChannel() < n)) return false;
    say("sresult", T(3, "Channel") + ": 1 to " + n, "bad");
    return true;
  }
  function showPtz() {
    var form = $("sform"); if (!form) return;
    form.innerHTML = "";
    if (ptzRows && ptzChannelBad()) return;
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
    if (ptzRows && ptzChannelBad()) return;
    var row = ptzRows && ptzRows[ptzChannel()];
    if (!row) { say("sresult", "Read the schedule first.", "bad"); return; }
    var r = Number($("srecover").value);
    if (!(r >= 0 && r <= 720) || Math.floor(r) !== r) { say("sresult", "Resume after must be 0 to 720 seconds.", "bad"); return; }
    row.Recovertime = r; row.CruiseSwhich = $("sswitch").checked ? 1 : 0;
    if (!reachable("sresult")) return;
    awaitAnswer("sresult", "saving...", lostSave);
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
    pw.type = "password";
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
    // The session gives this one both when the file cannot be read and when a block of it cannot
    // be sent (the device went away during the transfer).
    "read file error": "The file could not be read or sent to the device.", "invalid file": "This is not a firmware file of the device.",
    "version error": "Wrong firmware version.", "version same": "The device already runs this version.",
    "language error": "Wrong language of the firmware.", "user interface": "The device is busy in its own menu.",
    "upgrading": "An upgrade is already running on the device.",
    "unknown error": "The upgrade failed."
  };
  // States on the way, not results: shown in the plain colour.
  var upgradeSteps = {"write flash progress": "The device is writing the firmware..."};
  tab("Upgrade", upgradePage, T(360, "Upgrade"));
  function upgradePage(main) {
    var path = chosenField(main, "Firmware file", "ufile", "");
    button(main, "Choose...", function () { Bridge.send(36, 37, {FilePath: ""}); }, "uchoose");
    button(main, T(1638, "Start"), function () {
      if (!path.value) { say("uresult", "Choose a firmware file first.", "bad"); return; }
      $("uresult").textContent = "starting..."; $("uresult").className = ""; $("uprogress").value = 0;
      Bridge.send(36, 38, {ID: 0, FilePath: path.value, Channelmask: 0, Filetype: 0,
                           time_sleep: init.logintype ? 80 : 0});
    }, "ustart");
    button(main, T(271, "Stop"), function () { Bridge.send(36, 39, {}); }, "ustop");
    main.appendChild(el("progress", {id: "uprogress", max: 100, value: 0}));
    main.appendChild(el("div", {id: "uresult"}));
  }
  tab("Cloud", function (main) {
    var key = chosenField(main, "Access-key file", "ckey", "");
    button(main, "Choose...", function () { Bridge.send(36, 120, {Filetype: "csv"}); }, "cchoose");
    button(main, "Read keys", function () {
      if (!key.value) { say("cresult", "Choose the access-key file first.", "bad"); return; }
      Bridge.send(36, 121, {FilePath: key.value, Data: {}}); }, "cread");
    var ep = field(main, "End point", "cep", ""), thing = field(main, "Thing name", "cthing", "");
    button(main, "Send to device", function () {
      Bridge.send(36, 122, {ID: 0, Data: {EndPoint: ep.value, CertPem: "", PrivateKey: "", ThingName: thing.value}});
    }, "csend");
    main.appendChild(el("div", {id: "cresult"}));
  });

  // ---- backups, the device log, camera files
  tab("Backup", backupPage, T(814, "Backup"));
  function backupPage(main) {
    var folder = chosenField(main, "Folder", "bfolder", chosenFolder);
    button(main, "Choose folder...", function () { Bridge.send(54, 55, {}); }, "bchoose");
    // The file name is asked when the export starts; the backup goes only into a folder chosen here.
    button(main, "Export configuration", function () {
      if (!folder.value) { say("bresult", "Choose a folder first.", "bad"); return; }
      if (!reachable("bresult")) return;
      awaitAnswer("bresult", "exporting...", "The device went offline before it answered: the backup was not written.");
      Bridge.param(161121, 0, 900, {filePath: folder.value, fileName: ""}); }, "bexport");
    var file = chosenField(main, "Backup file", "bfile", chosenFile);
    button(main, "Choose file...", function () { Bridge.send(54, 56, {}); }, "bchoosefile");
    button(main, "Restore configuration", function () {
      if (!file.value) { say("bresult", "Choose a backup file first.", "bad"); return; }
      if (!reachable("bresult")) return;
      awaitAnswer("bresult", "restoring...", "The device went offline before it answered: the configuration may not have been restored.");
      Bridge.param(161121, 1, 2000, {filePath: file.value, fileName: file.value.split("/").pop()}); }, "bimport");
    main.appendChild(el("div", {id: "bresult"}));
  }
  var logRows = [];
  tab("Log", logPage, T(744, "Log"));
  function logPage(main) {
    var folder = chosenField(main, "Folder", "lfolder", chosenFolder), name = field(main, "File name", "lname", "device-log");
    button(main, "Read device log", function () {
      var now = new Date(), from = new Date(now.getTime() - 7 * 86400000);
      function part(d, n) { var o = {}; o["year" + n] = d.getFullYear(); o["month" + n] = d.getMonth() + 1;
        o["day" + n] = d.getDate(); o["hour" + n] = d.getHours(); o["minute" + n] = d.getMinutes(); o["second" + n] = 0; return o; }
      var cond = Object.assign(part(from, 1), part(now, 2), {MainType: 255, SubType: 0});  // 255: every kind of entry
      if (!reachable("lresult")) return;
      awaitAnswer("lresult", "reading...", lostRead);
      Bridge.param(160608, 0, 900, cond);
    }, "lread");
    button(main, "Choose folder...", function () { Bridge.send(54, 55, {}); }, "lchoose");
    button(main, "Export .xlsx", function () {
      if (!folder.value) { say("lresult", "Choose a folder first.", "bad"); return; }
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
  // What became of the camera files, by channel.
  var importing = [];
  function chList(l) { return l.map(function (c) { return "CH" + (Number(c) + 1); }).join(", "); }
  function cameraFilesAnswer(sub, data) {
    if (sub === 140 && Array.isArray(data.Exporting)) { say("fresult", "exporting " + chList(data.Exporting) + "...", ""); return; }
    var done = [], failed = [];
    if (sub === 140) {
      done = Array.isArray(data.Success) ? data.Success : []; failed = Array.isArray(data.Failed) ? data.Failed : [];
    } else if (sub === 141) {
      var status = Array.isArray(data.Status) ? data.Status : [];
      importing.forEach(function (c, i) { (status[i] === 0 ? done : failed).push(c); });
    } else return;
    var ex = sub === 140, parts = [];
    if (done.length) parts.push((ex ? "Exported: " : "Imported: ") + chList(done) + ".");
    if (failed.length) parts.push((ex ? "Not exported: " : "Not imported: ") + chList(failed) + ".");
    say("fresult", parts.join(" ") || "Nothing was done.", failed.length || !done.length ? "bad" : "ok");
  }
  tab("Camera files", function (main) {
    var folder = chosenField(main, "Folder", "ffolder", chosenFolder), file = chosenField(main, "File", "ffile", chosenFile);
    var ch = field(main, "Channels", "fch", "0 1");
    // The channel numbers typed (from 0, as the device counts them), or null when one is not a
    // channel of the device (said on the result line).
    function list() {
      var words = ch.value.split(/\s+/).filter(Boolean), l = words.map(Number);
      if (!words.length || l.some(function (c) { return !(Math.floor(c) === c && c >= 0 && c < channels); })) {
        say("fresult", "Channels: numbers from 0 to " + (channels - 1) + ", separated by blanks.", "bad");
        return null;
      }
      return l;
    }
    button(main, "Choose folder...", function () { Bridge.send(54, 55, {}); });
    button(main, "Choose file...", function () { Bridge.send(54, 56, {}); });
    button(main, T(81, "Export"), function () {
      if (!folder.value) { say("fresult", "Choose a folder first.", "bad"); return; }
      var l = list(); if (!l) return;
      say("fresult", "exporting...", "");
      Bridge.send(139, 140, {data: {Channel: l, filePath: folder.value,
                                    fileName: l.map(function (c) { return "ipcParamPage_CH" + (c + 1); })}});
    }, "fexport");
    button(main, T(815, "Import"), function () {
      if (!file.value) { say("fresult", "Choose a file first.", "bad"); return; }
      var l = list(); if (!l) return;
      importing = l; say("fresult", "importing...", "");
      var f = file.value; Bridge.send(139, 141, {data: {filePath: f, fileName: f.split("/").pop(), ChArr: l}});
    }, "fimport");
    main.appendChild(el("div", {id: "fresult"}));
  });
  // ---- the Requests tab: what the device answered, in words; its JSON too with "Advanced"
  var lastRequestAnswer = null, faceLink = null;
  // The alarm kinds of a push subscription; a kind without a name here is spelled out.
  var pushKinds = {MotionAlarm: T(146, "Motion"), IOAlarm: T(5, "I/O Alarm"), VideoLoss: T(308, "Video Loss"),
                   PIRAlarm: T(190, "PIR Alarm"), SmartAlarm: "Smart alarm", HddAlarm: "Disk alarm",
                   HumanVehicle: "Human and vehicle", LowPower: "Low power", FaceAlarm: "Face alarm"};
  // The channels of a channel bit map: channel n is bit n % 8 of element n / 8.
  function flagChannels(flags) {
    var out = [];
    flags.forEach(function (v, i) { for (var b = 0; b < 8; b++) if (typeof v === "number" && ((v >> b) & 1)) out.push("CH" + (i * 8 + b + 1)); });
    return out;
  }
  function valueWords(v) {
    if (v === null || v === undefined) return "";
    if (typeof v === "boolean") return v ? "yes" : "no";
    if (Array.isArray(v)) return v.map(valueWords).join(", ");
    if (typeof v === "object") return Object.keys(v).map(function (k) { return words(k) + ": " + valueWords(v[k]); }).join("; ");
    return String(v);
  }
  function answerTable(parent, caption, head, rows) {
    var t = el("table", {"class": "answer"});
    t.appendChild(el("caption", {}, caption));
    var h = el("tr"); head.forEach(function (x) { h.appendChild(el("th", {}, x)); }); t.appendChild(h);
    rows.forEach(function (r) { var tr = el("tr"); r.forEach(function (x) { tr.appendChild(el("td", {}, x)); }); t.appendChild(tr); });
    parent.appendChild(t);
  }
  function showRequestAnswer() {
    var r = $("rresult"), data = lastRequestAnswer; if (!r) return;
    r.innerHTML = "";
    if (data === null) return;
    var body = data && typeof data === "object" && data.data && typeof data.data === "object" && !Array.isArray(data.data) ? data.data : null;
    if (data.msgType === "getPushSubscribe" && body) {
      // The push subscription: which channels' alarms of each kind the device pushes.
      var rows = Object.keys(body).map(function (k) {
        var v = body[k], flags = v && typeof v === "object" && Array.isArray(v.ChnFlags) ? v.ChnFlags : null;
        var chans = flags ? flagChannels(flags) : null;
        return [pushKinds[k] || words(k), chans ? (chans.length ? chans.join(", ") : T(158, "None")) : valueWords(v)];
      });
      if (rows.length) answerTable(r, "Push subscription", [T(1, "Alarm"), "Channels pushed"], rows);
      else r.appendChild(el("div", {}, "The device pushes no alarms."));
    } else if (data && typeof data === "object" && !Array.isArray(data)) {
      var shown = body || data, caption = typeof data.msgType === "string" ? words(data.msgType) : T(12855, "The device answered.");
      var list = Object.keys(shown).filter(function (k) { return shown !== data || k !== "msgType"; })
                                   .map(function (k) { return [words(k), valueWords(shown[k])]; });
      if (list.length) answerTable(r, caption, ["", ""], list);
      else r.appendChild(el("div", {}, T(12855, "The device answered.")));
    } else {
      r.appendChild(el("div", {}, T(12855, "The device answered.") + " " + valueWords(data)));
    }
    if (advanced) r.appendChild(el("pre", {"class": "raw"}, JSON.stringify(data, null, 1)));
  }
  function faceLinkWords() {
    return faceLink === null ? "" : "Face parameter link: " + (faceLink ? "connected" : "not connected");
  }
  tab("Requests", function (main) {
    button(main, "Refresh states", askStates, "rstates");
    button(main, "Device JSON", function () { Bridge.send(138, 0, {param: {msgType: "getPushSubscribe", data: {}}}); }, "rjson");
    button(main, "Face parameters", function () { Bridge.send(136, 0, {msgType: "getFaceConfig", data: {}}); }, "rface");
    button(main, "Online upgrade", function () { Bridge.control({msgID: 105}); }, "rauto");
    button(main, "Help (web)", function () { Bridge.control({msgID: 3, Url: "https://example.com/help"}); }, "rlink");
    var adv = el("input", {type: "checkbox", id: "radv"}); adv.checked = advanced;
    adv.onchange = function () { advanced = adv.checked; showRequestAnswer(); };
    var advl = el("label", {"for": "radv", "class": "adv"}); advl.appendChild(adv); advl.appendChild(document.createTextNode(" " + T(12854, "Advanced")));
    main.appendChild(advl);
    main.appendChild(el("div", {id: "rfacelink", "class": faceLink ? "ok" : "bad"}, faceLinkWords()));
    main.appendChild(el("div", {id: "rresult"}));
    showRequestAnswer();
  });

  // ---- the system's messages
  function wire() {
    Bridge.on(0, function (sub, data) {
      if (sub === 101) {
        // A login again after a drop keeps the tab shown, with its edits and what it said.
        var first = login === null;
        online = true;
        login = data.LoginRsp || {};
        channels = login.ChannelNum || login.ChNum || init.channels || 0;
        if (!channels && login.DevChnNum) channels = login.DevChnNum;
        $("state").textContent = T(68, "logged in"); $("state").className = "ok";
        if (!channels) channels = 8;
        if (first) show("Channels");
      } else {
        online = false;
        connectionLost();
        // What the device said of its channels no longer holds, and its live picture has ended:
        // the table says so instead of its last states over a still picture. A login again
        // reads the states anew.
        if ($("chtable")) {
          stopLive();
          var main = $("main"); main.innerHTML = ""; channelTable(main);
          $("livech").textContent = T(1111, "Offline");
        }
        // The device's connection states after the login, as the window passes them on.
        var words = {2: T(1111, "Offline"), 3: "Unknown error", 104: "Wrong user name or password", 106: "No right",
                     107: "Refused by the IP filter", 108: "Too many users", 110: "User disabled",
                     111: "Password change required", 112: "Closed by the device", 113: "Forbidden IP"}[sub];
        $("state").textContent = words || "Connection state " + sub; $("state").className = "bad";
      }
    });
    Bridge.on(3, function (sub, data) {
      if (sub === 610) status610 = data; else if (sub === 611) status611 = data; else return;
      if ($("chtable")) { var main = $("main"); var l = liveCh; main.innerHTML = ""; channelTable(main); if (l >= 0) startLive(l); }
    });
    Bridge.on(5, function (sub, data) {
      if ($("pform") && pageNow && data.Page === pageNow.id) { showParam(sub, data.ParamData); return; }
      if (data.Page === 160608) {
        // A text in place of the log is the device's refusal ("err", "no_right"); nothing read is no entry.
        if (typeof data.ParamData === "string") {
          say("lresult", data.ParamData === "no_right" ? "No right to read the device log." : "The device did not answer the log search.", "bad");
          return;
        }
        var list = data.ParamData && Array.isArray(data.ParamData.logArr) ? data.ParamData.logArr : [];
        logRows = list.map(function (e) { return {time: e.time || "", oper: String(e.Operation),
                                                  info: JSON.stringify(e.LogInfo || {})}; });
        say("lresult", logRows.length + " log entries", "");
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
    });
    Bridge.on(6, function (sub, data) {
      if (sub === 37 && data.Data) $("ufile").value = data.Data;
      if (sub === 39) say("uresult", data.Code ? "No upgrade is running." : "The upgrade was stopped.", data.Code ? "bad" : "");
      if (sub === 120 && data.Data) $("ckey").value = data.Data;
      if (sub === 121) say("cresult", data.Code ? "The key file could not be read." : "Key " + (data.Data ? data.Data.AWSAccessKeyId : ""),
                           data.Code ? "bad" : "ok");
      if (sub === 38 && data.status && data.status !== "do in callback") {
        var r = $("uresult"); if (!r) return;
        if (data.status === "percent") { $("uprogress").value = data.percent; r.textContent = data.percent + " %"; r.className = ""; }
        else if (upgradeSteps[data.status]) { r.textContent = upgradeSteps[data.status]; r.className = ""; }
        else { r.textContent = upgradeWords[data.status] || data.status;
               r.className = data.status === "upgrade ok" ? "ok" : "bad"; if (data.status === "upgrade ok") $("uprogress").value = 100; }
      }
    });
    Bridge.on(7, function (sub, data) {
      if (sub === 122) { say("cresult", data.Code ? "The device refused." : "Sent.", data.Code ? "bad" : "ok"); return; }
      var e = $("eresult"); if (!e) return;
      e.textContent = data.RetVal === 0 ? "The test e-mail was sent." : "The test failed (" + data.RetVal + ").";
      e.className = data.RetVal === 0 ? "ok" : "bad";
    });
    // The face parameter link's state: said on the Requests tab, whose button opens it.
    Bridge.on(17, function (sub, data) {
      faceLink = !!(data && data.ConStatus);
      var f = $("rfacelink"); if (f) { f.textContent = faceLinkWords(); f.className = faceLink ? "ok" : "bad"; }
    });
    Bridge.on(18, function (sub, data) { lastRequestAnswer = data; showRequestAnswer(); });
    Bridge.on(19, function (sub, data) { lastRequestAnswer = data; showRequestAnswer(); });
    Bridge.on(54, function (sub, data) {
      if (sub === 58) { certificateAnswer(data); return; }
      if (data.Code) return;
      if (sub === 55) chosenFolder = data.Path; else chosenFile = data.Path;
      ["bfolder", "lfolder", "ffolder"].forEach(function (id) { if (sub === 55 && $(id)) $(id).value = data.Path; });
      ["ffile", "bfile"].forEach(function (id) { if (sub === 56 && $(id)) $(id).value = data.Path; });
    });
    Bridge.on(55, function (sub, data) { cameraFilesAnswer(sub, data || {}); });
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
    Object.keys(tabs).forEach(function (name) { var b = el("button", {"data-tab": name}, tabLabels[name]); b.onclick = function () { choose(name); }; nav.appendChild(b); });
    wire();
    Bridge.open(function (d) {
      init = d; picturePort = d.port || 0; pictureKey = d.pictureKey || "";
      catalog = Array.isArray(d.pages) ? d.pages : [];
      // The client's own font, so that the pages read as the rest of the program.
      if (typeof d.font === "string" && d.font) document.body.style.fontFamily = '"' + d.font.replace(/["\\]/g, "") + '", sans-serif';
      if (typeof d.fontSize === "number" && d.fontSize > 6 && d.fontSize < 40) document.body.style.fontSize = d.fontSize + "px";
      $("devname").textContent = T(215, "Remote Settings") + (d.deviceName ? " - " + d.deviceName : "");
      document.title = d.deviceName || T(215, "Remote Settings");
    });
  }
  return { start: start, show: show, channels: function () { return channels; },
           openPage: openPage, collect: collect, answers: function () { return answers; }, send: sendPage, save: savePage, pageNames: function () {
             return catalog.map(function (p) { return p.id + " " + p.name; }); } };
})();
