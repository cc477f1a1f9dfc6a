/*
 * Turns the signals of the PTZ panels into device requests and brings the replies back to the
 * panels. An operation gets its channel and device from checkedTarget, then leaves either as JSON
 * text queued on the bvDevWrap worker or as an HTTP post. Worker replies arrive in customEvent and
 * are matched by order with m_pending; HTTP replies arrive in handleHttpReply and are told apart
 * by the index given to the post. Preset records are kept per channel and changed before the
 * request goes out; on the worker path they are put back if it cannot be queued or a first set is
 * refused.
 */
#include "preview/PreviewPtzCommands.h"

#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "preview/PTZControlWidget.h"
#include "preview/previewPTZ.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/VendorType.h"
#include "sdkwrapper/devBase.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kPtzNoRight = -18;
const char kPtzControlPath[] = "/API/PreviewChannel/PTZ/Control";

// Preset and cruise requests carry these constant lens values, while ptzNormalRes reads the
// current ones from the zoom panel. The object is taken by value, so the caller's copy stays
// unchanged.
QJsonObject ptzFixedLens(QJsonObject data)
{
    data.insert(QStringLiteral("zoom_step"), 1);
    data.insert(QStringLiteral("zoom_slider"), 50);
    data.insert(QStringLiteral("focus_step"), 1);
    data.insert(QStringLiteral("focus_slider"), 50);
    return data;
}

QString ptzCompact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

PreviewPtzCommands::PreviewPtzCommands(QObject *parent)
    : QObject(parent)
{
}

PreviewPtzCommands::~PreviewPtzCommands()
{
    if (bvDevWrap *worker = bvDevWrap::getDevWrap())
        worker->RemoveWebRemoteMap(this);
}

// Codes 1 to 9 are the areas of the direction disc. 16 to 18 are absent because they are the
// preset operations, which ptzPresetRes names itself; a code not in the map gives an empty string.
QString PreviewPtzCommands::operationName(int type)
{
    static const QMap<int, QString> names{
        {0, QStringLiteral("restore")},      {1, QStringLiteral("up")},          {2, QStringLiteral("up right")},
        {3, QStringLiteral("right")},        {4, QStringLiteral("down right")},  {5, QStringLiteral("auto scan")},
        {6, QStringLiteral("down")},         {7, QStringLiteral("down left")},   {8, QStringLiteral("left")},
        {9, QStringLiteral("up left")},      {10, QStringLiteral("zoom in")},    {11, QStringLiteral("zoom out")},
        {12, QStringLiteral("focus near")},  {13, QStringLiteral("focus far")},  {14, QStringLiteral("iris open")},
        {15, QStringLiteral("iris close")},  {19, QStringLiteral("auto focus")}, {20, QStringLiteral("refresh")},
        {21, QStringLiteral("zoom position")}, {22, QStringLiteral("focus position")}};
    return names.value(type);
}

void PreviewPtzCommands::toast(int textId)
{
    if (m_hooks.toast)
        m_hooks.toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

// Returns the channel to act on and fills dev, or returns null when there is no channel, no right
// or no device. Callers must not use dev after a null return. The right is refused by default:
// with neither a ptzRight hook nor a current user right, allowed stays false and the user sees the
// refusal text.
bvChannelData *PreviewPtzCommands::checkedTarget(DeviceIteminfo **dev, bool checkRight)
{
    bvChannelData *ch = m_hooks.target ? m_hooks.target() : nullptr;
    if (!ch)
        return nullptr;
    if (checkRight) {
        bool allowed = false;
        if (m_hooks.ptzRight) {
            allowed = m_hooks.ptzRight(ch);
        } else if (const BvCurUserRight *r = BvSession::curUserRight()) {
            allowed = r->isPermissionChannelPTZCtrl(ch);
        }
        if (!allowed) {
            toast(183);
            return nullptr;
        }
    }
    *dev = ch->getDevice();
    return *dev ? ch : nullptr;
}

bool PreviewPtzCommands::viaDeviceObject(const DeviceIteminfo *dev)
{
    // ONVIF cameras have no HTTP API of the family: their PTZ goes through the device object.
    return dev && (dev->FactoryType == VendorOnvif || dev->m_IsHttps == 2 ||
                   (dev->m_strHttpIp.isEmpty() && dev->m_HttpPort <= 0));
}

// Needed besides the null test in postHttp: the HTTP object can exist while its m_ptzReady flag is
// still unset, and then ptzNormalRes and delWithPtzStat send nothing.
bool PreviewPtzCommands::httpReady(DeviceIteminfo *dev) const
{
    return dev->http() && dev->http()->m_ptzReady;
}

// Wraps the data in the envelope with the version. The index is the only link between request and
// reply: handleHttpReply decides by it what the answer means.
void PreviewPtzCommands::postHttp(DeviceIteminfo *dev, const QString &path, const QJsonObject &data, int index)
{
    if (!dev->http())
        return;
    const QJsonObject body{{"version", "1.0"}, {"data", data}};
    dev->http()->postAPI(path, body, index, kHttpTimeoutSec, -1);
}

// Returns true only when the request was queued. Callers add an entry to m_pending on true and on
// true only, since customEvent takes one entry off for each PTZ reply; one entry too many or too
// few would pair later replies with the wrong channel. With quiet set, a missing connection is not
// reported.
bool PreviewPtzCommands::postDevice(DeviceIteminfo *dev, const QJsonObject &request, bool quiet)
{
    devBase *conn = dev->conn();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!conn || !conn->devHandle() || !worker || dev->m_nConnectFlag != 0) {
        if (!quiet)
            toast(kNotConnectedText);
        return false;
    }
    // The SDK call waits for the device: it runs on the parameter worker, in request order.
    worker->postPtzToDev(dev->FactoryType, conn->devHandle(), ptzCompact(request), this);
    return true;
}

void PreviewPtzCommands::customEvent(QEvent *event)
{
    if (int(event->type()) != 1029)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    if (e->m_msgId != bvDevWrap::kPtzMessage)
        return;
    const QByteArray text = e->m_data ? QByteArray(e->m_data) : QByteArray();
    QJsonParseError error;
    const QJsonObject request = DeviceJson::parse(text, &error).object();
    // Taken off before the result is looked at, so that refused requests also use up their entry
    // and the queue stays in step with the replies.
    const Pending pending = m_pending.isEmpty() ? Pending() : m_pending.takeFirst();
    const QPointer<bvChannelData> ch = pending.channel;
    const QString type = request.value(QLatin1String("ptz type")).toString();
    const bool start = request.value(QLatin1String("flag")).toString() == QLatin1String("start");
    // A preset the device refused to set is not shown as set.
    if (e->m_result < 0 && pending.firstSetRow >= 0 && ch)
        forgetPreset(ch, pending.firstSetRow);
    // A missing right is reported for stops as well. Other failures depend on the request: -5 for
    // a stopped movement stays silent, -5 for a started one shows the failure text.
    if (e->m_result == kPtzNoRight) {
        toast(kNoRightText);
        return;
    }
    // A refused start says so; a refused stop follows a refused start or an ended movement.
    if (e->m_result < 0 && (start || type == QLatin1String("preset"))) {
        toast(kFailedText);
        return;
    }
    // Logs a movement or cruise only once the device accepted its start. Presets are left out
    // because ptzPresetRes logs a preset call itself when it sends it; without this test a preset
    // reply marked as start would be logged twice.
    if (e->m_result == 0 && start && type != QLatin1String("preset") && ch && m_hooks.log)
        m_hooks.log(ch);
}

void PreviewPtzCommands::ptzNormalRes(int Type, bool flag, int Speed, const QString &cmd)
{
    DeviceIteminfo *dev = nullptr;
    bvChannelData *ch = checkedTarget(&dev, true);
    if (!ch)
        return;
    if (viaDeviceObject(dev)) {
        // A release after a press that could not go says nothing more.
        if (postDevice(dev,
                       QJsonObject{{"ptz type", "normal"},
                                   {"channel", int(ch->m_chNo)},
                                   {"operation", operationName(Type)},
                                   {"flag", flag ? "start" : "stop"},
                                   {"speed", Speed}},
                       !flag))
            m_pending.append(Pending{ch, -1});
        return;
    }
    if (!httpReady(dev))
        return;
    const QString channel = dev->getBoardChName(int(ch->m_chNo));
    QJsonObject data{{"speed", Speed}, {"channel", channel}, {"cmd", cmd}};
    // The lens values stay 0 when there is no zoom panel to ask.
    int zoomStep = 0, zoomSlider = 0, focusStep = 0, focusSlider = 0;
    if (previewPTZ *lens = m_hooks.zoomPanel ? m_hooks.zoomPanel() : nullptr)
        lens->getCurZoFo(zoomStep, zoomSlider, focusStep, focusSlider);
    data.insert(QStringLiteral("zoom_step"), zoomStep);
    data.insert(QStringLiteral("zoom_slider"), zoomSlider);
    data.insert(QStringLiteral("focus_step"), focusStep);
    data.insert(QStringLiteral("focus_slider"), focusSlider);
    if (cmd != QLatin1String("Ptz_Btn_Refresh"))
        data.insert(QStringLiteral("state"), flag ? "Start" : "Stop");
    // With the full panel shown, every command goes out as Control, whose reply is not evaluated.
    // The split below serves the zoom and focus panel, which needs the replies to follow the lens;
    // there, a command in none of the lists is dropped.
    if (m_hooks.fullPanelShown && m_hooks.fullPanelShown()) {
        postHttp(dev, QString::fromLatin1(kPtzControlPath), data, Control);
        return;
    }
    static const QStringList steps{QStringLiteral("Ptz_Cmd_ZoomAdd"), QStringLiteral("Ptz_Cmd_ZoomMinus"),
                                   QStringLiteral("Ptz_Cmd_FocusAdd"), QStringLiteral("Ptz_Cmd_FocusMinus")};
    static const QStringList oneShots{QStringLiteral("Ptz_Btn_Default"), QStringLiteral("Ptz_Btn_AutoFocus"),
                                      QStringLiteral("Ptz_Zoom_Position"), QStringLiteral("Ptz_Focus_Position")};
    if (cmd == QLatin1String("Ptz_Btn_Refresh"))
        postHttp(dev, QStringLiteral("/API/PreviewChannel/PTZ/Get"), QJsonObject{{"channel", channel}}, Get);
    else if (steps.contains(cmd))
        postHttp(dev, QString::fromLatin1(kPtzControlPath), data, flag ? StepStart : StepStop);
    else if (oneShots.contains(cmd))
        postHttp(dev, QString::fromLatin1(kPtzControlPath), data, OneShot);
}

// Creates an empty record for a channel that has none, so the result can be written to. Use
// presetRecord to read: it returns a copy and adds nothing to the map.
PreviewPtzCommands::PresetRecord &PreviewPtzCommands::recordOf(const bvChannelData *channel)
{
    return m_records[qMakePair(channel->m_deviceID, channel->m_chNo)];
}

void PreviewPtzCommands::forgetPreset(bvChannelData *channel, int row)
{
    // Rows count from 0, preset numbers from 1: row 4 is preset 5 in the record.
    const int n = row + 1;
    PresetRecord &rec = recordOf(channel);
    // The count, the list and the times describe the same presets and must change together; the
    // test keeps the count from dropping for a preset that was not recorded.
    if (rec.times.contains(n)) {
        --rec.count;
        rec.list.removeOne(n);
        rec.times.remove(n);
    }
    // The panel shows the selected channel's presets only.
    PTZControlWidget *panel = m_hooks.fullPanel ? m_hooks.fullPanel() : nullptr;
    if (panel && m_hooks.target && m_hooks.target() == channel)
        panel->presetDeleteSuccess(row);
}

PreviewPtzCommands::PresetRecord PreviewPtzCommands::presetRecord(const bvChannelData *channel) const
{
    return channel ? m_records.value(qMakePair(channel->m_deviceID, channel->m_chNo)) : PresetRecord();
}

// Type 16 sets, 17 clears and 18 calls a preset. The record is updated first, then the request is
// sent, then the panel is told, without waiting for the device's answer. If the device path later
// reports a refused first set, customEvent undoes record and row through forgetPreset.
void PreviewPtzCommands::ptzPresetRes(int Row, int Type, int time, int speed)
{
    DeviceIteminfo *dev = nullptr;
    bvChannelData *ch = checkedTarget(&dev, true);
    if (!ch || Type < 16 || Type > 18)
        return;
    const int n = Row + 1;
    const bool viaDevice = viaDeviceObject(dev);
    PTZControlWidget *panel = m_hooks.fullPanel ? m_hooks.fullPanel() : nullptr;
    // A copy, not a reference: it must keep the old state while the record changes below, so that
    // it can be restored if nothing is sent.
    const PresetRecord before = presetRecord(ch);
    const bool firstSet = Type == 16 && !before.times.contains(n);
    // A call through the device object needs nothing from the record and goes out with time 0.
    // Over HTTP a call does read the record, for the stored time.
    if (!(Type == 18 && viaDevice)) {
        PresetRecord &rec = recordOf(ch);
        if (dev->isIPCDevice() && rec.count >= kIpcPresetLimit) {
            if (m_hooks.toastText)
                m_hooks.toastText(QStringLiteral("PTZ Control The number of Presets Less Than 33"));
            else
                Msg() << QStringLiteral("PTZ Control The number of Presets Less Than 33");
            return;
        }
        if (Type == 16) {
            if (!rec.times.contains(n)) {
                ++rec.count;
                rec.list.append(n);
            }
            // Must be read before the next line, which enters the preset and would make every set
            // look like a repeated one.
            const bool again = rec.times.contains(n);
            rec.times[n] = time;
            if (again && panel)
                panel->SetAllCruise(rec.times);
        } else if (Type == 17) {
            if (rec.times.contains(n)) {
                --rec.count;
                rec.list.removeOne(n);
                rec.times.remove(n);
            }
        } else if (rec.times.contains(n)) {
            // The stored time replaces the one passed in: a preset set with time 10 is called with
            // 10, whatever the argument says.
            time = rec.times.value(n);
        }
    } else {
        time = 0;
    }
    static const char *const ops[] = {"set", "clear", "call"};
    static const char *const cmds[] = {"Ptz_Cmd_AddPreset", "Ptz_Cmd_ClearPreset", "Ptz_Cmd_CallPreset"};
    if (viaDevice) {
        // The two paths number presets differently: row 4 goes out as index 4 here and as
        // preset_point_index 5 over HTTP.
        if (!postDevice(dev, QJsonObject{{"time", time},
                                         {"ptz type", "preset"},
                                         {"channel", int(ch->m_chNo)},
                                         {"operation", ops[Type - 16]},
                                         {"index", Row}})) {
            // Nothing went: the record stays as it was.
            recordOf(ch) = before;
            return;
        }
        // Only a first set is marked for undoing. If the device refuses to set preset 5 again, the
        // earlier preset 5 still stands, so its row must not be cleared.
        m_pending.append(Pending{ch, firstSet ? Row : -1});
    } else {
        postHttp(dev, QString::fromLatin1(kPtzControlPath),
                 ptzFixedLens(QJsonObject{{"channel", dev->getBoardChName(int(ch->m_chNo))},
                                          {"cmd", cmds[Type - 16]},
                                          {"speed", speed},
                                          {"preset_point_index", n},
                                          {"preset_point_time", time}}),
                 Control);
    }
    if (Type == 17 && panel)
        panel->presetDeleteSuccess(Row);
    else if (Type == 16 && panel)
        panel->presetEditSuccess(Row);
    else if (Type == 18 && m_hooks.log)
        m_hooks.log(ch);
}

void PreviewPtzCommands::ptzCruiseRes(int Intervals, bool flag, int Speed)
{
    DeviceIteminfo *dev = nullptr;
    bvChannelData *ch = checkedTarget(&dev, true);
    if (!ch)
        return;
    if (PTZControlWidget *panel = m_hooks.fullPanel ? m_hooks.fullPanel() : nullptr)
        panel->startCruise(flag);
    if (viaDeviceObject(dev)) {
        QJsonObject request{{"flag", flag ? "start" : "stop"}, {"channel", int(ch->m_chNo)}, {"line speed", Speed},
                            {"time", Intervals},           {"ptz type", "cruise"},       {"no", 1}};
        // An IPC device gets the presets themselves with the cruise, in the order they were first
        // set: rows 2 and then 0 give the array 3, 1 and the count 2. The insert replaces the type
        // cruise put in above.
        if (dev->isIPCDevice()) {
            const PresetRecord rec = presetRecord(ch);
            QJsonArray presets;
            for (int p : rec.list)
                presets.append(p);
            request.insert(QStringLiteral("ptz type"), "ptzcruise");
            request.insert(QStringLiteral("Ppsarray"), presets);
            request.insert(QStringLiteral("PpCount"), rec.count);
        }
        if (postDevice(dev, request, !flag))
            m_pending.append(Pending{ch, -1});
        return;
    }
    postHttp(dev, QString::fromLatin1(kPtzControlPath),
             ptzFixedLens(QJsonObject{{"channel", dev->getBoardChName(int(ch->m_chNo))},
                                      {"cmd", "Ptz_Cmd_Cruise"},
                                      {"speed", Speed},
                                      {"state", flag ? "Start" : "Stop"}}),
             Control);
}

// Only the four straight directions and the centre of the disc have a coaxial command; other
// codes, such as the diagonals 2, 4, 7 and 9, send nothing. This path is HTTP only.
void PreviewPtzCommands::ptzUtcProtocol(int type, const QString &utc)
{
    static const QMap<int, QString> commands{{1, QStringLiteral("Coax_Cmd_Up")},
                                             {3, QStringLiteral("Coax_Cmd_Right")},
                                             {5, QStringLiteral("Coax_Cmd_Menu")},
                                             {6, QStringLiteral("Coax_Cmd_Down")},
                                             {8, QStringLiteral("Coax_Cmd_Left")}};
    DeviceIteminfo *dev = nullptr;
    // Coaxial commands drive the camera like any PTZ command: they need the PTZ right too.
    bvChannelData *ch = checkedTarget(&dev, true);
    if (!ch || !commands.contains(type))
        return;
    postHttp(dev, QString::fromLatin1(kPtzControlPath),
             QJsonObject{{"channel", dev->getBoardChName(int(ch->m_chNo))},
                         {"utc_cmd", commands.value(type)},
                         {"utc_protocol", utc}},
             Control);
}

// Asks how far a lens operation has got. The kind picks the index, so the answer is handled like
// the reply to the request that started the query.
void PreviewPtzCommands::delWithPtzStat(const QString &kind)
{
    DeviceIteminfo *dev = nullptr;
    bvChannelData *ch = checkedTarget(&dev, true);
    if (!ch || !httpReady(dev))
        return;
    const int index = kind == QLatin1String("Ptz_Btn_Refresh")          ? int(Get)
                      : kind == QLatin1String("Ptz_Cmd_AddMinus_Focus") ? int(Focus)
                                                                        : int(OneShot);
    // The progress query carries an empty array as its data.
    const QByteArray body = R"({"version":"1.0","data":[]})";
    dev->http()->postAPI(QStringLiteral("/API/PreviewChannel/PTZ/Control/Progress"), body, index, kHttpTimeoutSec);
}

// Runs without the right check because it only asks what the channel can do and moves nothing; a
// user without the PTZ right gets no refusal message from it.
void PreviewPtzCommands::sendRangeRequest()
{
    DeviceIteminfo *dev = nullptr;
    bvChannelData *ch = checkedTarget(&dev, false);
    if (!ch)
        return;
    postHttp(dev, QStringLiteral("/API/PreviewChannel/PTZ/Range"),
             QJsonObject{{"channel", dev->getBoardChName(int(ch->m_chNo))}}, Range);
}

// Returns false only for an index that is not one of this class's, so the caller can tell whether
// the reply was taken. A failed reply still counts as taken.
bool PreviewPtzCommands::handleHttpReply(int index, const QJsonObject &reply, int result)
{
    if (index != Range && index != Get && index != StepStart && index != StepStop && index != Focus
        && index != OneShot && index != Control)
        return false;
    previewPTZ *lens = m_hooks.zoomPanel ? m_hooks.zoomPanel() : nullptr;
    if (index == StepStart || index == Control)
        return true;
    // Both must hold: the request itself succeeded and the device answered with success. A device
    // error can come back with result 0.
    const bool ok = result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success");
    if (!ok) {
        if (lens)
            lens->httpError();
        return true;
    }
    const QJsonValue dataValue = reply.value(QLatin1String("data"));
    const QJsonObject data = dataValue.toObject();
    // An answer such as "data":[] counts as empty too, because an array is not an object.
    const bool empty = !dataValue.isObject() || data.isEmpty();
    switch (index) {
    case Range: {
        const QJsonValue direction = data.value(QLatin1String("ptz_direction_control"));
        // A channel that reports no direction control, or an empty one, gets the zoom and focus
        // panel; one with directions gets the full panel.
        const bool zoomFocus = !direction.isObject() || direction.toObject().isEmpty();
        emit zoomFocusPanelWanted(zoomFocus);
        if (zoomFocus && lens) {
            lens->analyPTZData(data);
            lens->doRefresh();
        } else if (!zoomFocus) {
            if (PTZControlWidget *panel = m_hooks.fullPanel ? m_hooks.fullPanel() : nullptr)
                panel->analyPTZData(data);
        }
        break;
    }
    case Get:
        if (empty)
            delWithPtzStat(QStringLiteral("Ptz_Btn_Refresh"));
        else if (lens)
            lens->analyPTZData(data);
        break;
    case StepStop:
        // Empty data after a stop means that the position is not known yet, so the panel is told
        // to start asking for it. A reply with data needs nothing more.
        if (empty && lens)
            lens->StartPost(QStringLiteral("Ptz_Cmd_AddMinus_Focus"));
        break;
    default:  // Focus, OneShot
        if (lens)
            lens->analyPTZData(data);
        break;
    }
    return true;
}
