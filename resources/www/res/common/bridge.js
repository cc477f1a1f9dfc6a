// The pages' side of the bridge: the channel object "bvWebConext", the start exchange and the
// sorting of the system's messages by MainType.
var Bridge = (function () {
  var ctx = null;
  var handlers = {};       // MainType -> [fn(SubType, Data)]
  var controls = {};       // msgID -> [fn(data object)]
  var init = null;

  function on(mainType, fn) { (handlers[mainType] = handlers[mainType] || []).push(fn); }
  function onControl(id, fn) { (controls[id] = controls[id] || []).push(fn); }

  function event(text) {
    var m;
    try { m = JSON.parse(text); } catch (e) { return; }
    (handlers[m.MainType] || []).forEach(function (fn) { fn(m.SubType, m.Data); });
  }
  function control(text) {
    var m, d = {};
    try { m = JSON.parse(text); d = JSON.parse(m.data || "{}"); } catch (e) { return; }
    if (m.msgID === 0) init = d;
    (controls[m.msgID] || []).forEach(function (fn) { fn(d); });
  }

  function open(done) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      ctx = channel.objects.bvWebConext;
      if (!ctx || !ctx.sendToWebData || !ctx.sendJsonToWeb || !ctx.sendToWebDataEncode) return;
      ctx.sendToWebData.connect(event);
      ctx.sendJsonToWeb.connect(control);
      ctx.sendToWebDataEncode.connect(function () {});
      onControl(0, function (d) { done(d); ctx.recvJsonData(JSON.stringify({msgID: 1})); });
      ctx.recvJsonData(JSON.stringify({msgID: 0}));
    });
  }

  // A message served by the window (36 and up): the event form with msgID = MainType.
  function send(mainType, subType, data) {
    ctx.recvJsonData(JSON.stringify({MainType: mainType, SubType: subType, msgID: mainType, Data: data || {}}));
  }
  function control0(obj) { ctx.recvJsonData(JSON.stringify(obj)); }
  // A parameter request: optType 0 query, 1 set.
  function param(page, optType, type, data) {
    ctx.recvMsgFromWeb(JSON.stringify({message: page, optType: optType, type: type,
                                       data: typeof data === "string" ? data : JSON.stringify(data)}));
  }
  return { open: open, on: on, onControl: onControl, send: send, control: control0, param: param,
           initData: function () { return init; } };
})();
