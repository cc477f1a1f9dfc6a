// The controls of the selected window: sound and its volume, the floodlight, siren and red-blue
// warning light (HTTP API or parameter message 715), the choice of PTZ panel, and the device
// events posted to the page.
#include "preview/BvPreview.h"

#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "preview/BvPreview_form.h"
#include "videowindow/BvVideoScreen.h"
#include "preview/PreviewPtzCommands.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The number travels in the request JSON and in the worker call, and customEvent matches the
// answer's m_msgId against it, so all three must stay the same value.
constexpr int kBvPreviewLightMessage = 715;
constexpr int kBvPreviewPtzMessage = 714;
// Event types of the answers to a parameter query and a parameter set. They say only which kind of
// call was answered; m_msgId then tells 715 (lights) from 714 (PTZ).
constexpr int kBvPreviewParamQueryAnswer = 1027;
constexpr int kBvPreviewParamSetAnswer = 1028;
// Request index handed to postAPI. recHttpResp picks out the light answer by it, so it must differ
// from the PTZ indexes listed there.
constexpr int kBvPreviewLightQuery = 123;
constexpr int kBvPreviewLightSet = 124;
constexpr int kBvPreviewHttpTimeoutSec = 20;

// The page's popups: 0 sound, 1 floodlight, 2 siren.
enum BvPreviewPopup { PopupSound = 0, PopupLight = 1, PopupSiren = 2 };

// A device that logged in over the private protocol alone has no HTTP session to send to.
bool bvPreviewHasHttp(DeviceIteminfo *dev) { return dev && !PreviewPtzCommands::viaDeviceObject(dev); }

// A parse error and a top-level array both give an empty object, so callers test isEmpty() for
// failure. A valid "{}" therefore counts as failure too.
QJsonObject bvPreviewJsonObject(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = DeviceJson::parse(text, &error);
    return error.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}

// Takes the first source that is filled: the bytes with their length, then the bytes alone, then
// m_text.
QByteArray bvPreviewEventText(const QDevDataEvent *e)
{
    if (e->m_data && e->m_len > 0)
        return QByteArray(e->m_data, e->m_len);
    // Without a length the copy runs to the first zero byte, so m_data must be zero-terminated in
    // this case.
    if (e->m_data)
        return QByteArray(e->m_data);
    return e->m_text.toUtf8();
}

}  // namespace

// Works in stages: buttons and sound for the window, then the switch of m_pCurChannel and its
// connections, then the choice of PTZ panel. A missing cell, channel or video ends it early,
// before the old binding is touched.
void BvPreview::doCurVideoStatusChanged(PreviewVideoFrame *cell)
{
    if (!cell) {
        ui->m_pBtnVolume->setEnabled(false);
        ui->m_pBtnLight->hide();
        ui->m_pBtnBuzzer->hide();
        ui->m_volWid->hide();
        return;
    }
    bvChannelData *ch = cell->channel();
    if (!ch) {
        ui->m_pBtnVolume->setEnabled(false);
        ui->m_pBtnLight->hide();
        ui->m_pBtnBuzzer->hide();
        ui->m_pBtnRBLight->hide();
        if (m_pVideoScreen->isAllPreviewStop())
            setSoundButtonOff();
        ui->m_volWid->hide();
        return;
    }
    DeviceIteminfo *dev = ch->getDevice();
    BvDevParamWrap *wrap = dev ? dev->paramWrap() : nullptr;
    const quint64 n = ch->m_chNo;
    PreviewVideo *video = cell->video();

    ui->m_pBtnVolume->setEnabled(true);
    // m_bVolPopup remembers that the user had the volume popup open. The hides above leave the
    // flag alone, so going to an empty window and back brings the popup up again.
    if (ui->m_volWid->isHidden() && m_bVolPopup)
        ui->m_volWid->show();
    // The sound follows the selection: if the popup's switch is on, the newly selected playing
    // window gets its sound opened and the popup's volume applied.
    if (ui->m_volWid->isOn() && video && video->isPlaying()) {
        video->openSound();
        setVolumeResp(ui->m_volWid->volume());
    }

    if (singleDeviceMode()) {
        const bool light = wrap && wrap->isSupportLightSetting(n);
        ui->m_pBtnLight->setVisible(light);
        if (light) {
            queryLightParam();
            // A pending switch belongs to an earlier click. Left set, it would make
            // handleLightAnswer turn this plain query's answer into a set command.
            m_bLightSwitchPending = false;
        }
        ui->m_pBtnBuzzer->setVisible(wrap && wrap->isSupportSpeakerSetting(n));
        ui->m_pBtnRBLight->setVisible(wrap && wrap->isSupportRedBlueLight(n));
    } else {
        ui->m_pBtnLight->hide();
        ui->m_pBtnBuzzer->hide();
    }

    if (!video || !video->channel())
        return;
    // Must run before the new binding: it clears m_pCurChannel and drops the old connections.
    // Without it, selecting a window of the same device again would deliver each HTTP reply twice.
    setChannelNull();
    // The previous channel's light state must not travel with a set for this one.
    m_lightParam = QJsonObject();
    // Both flags are found anew from the light reply. Until it arrives, a click on the light or
    // siren button opens no popup for an HTTP device.
    m_bHasFloodLight = false;
    m_bHasAudioAlarm = false;
    m_pCurChannel = video->channel();
    m_pCurVideo = video;
    if (!dev)
        return;

    PTZControlWidget *ptz = ui->m_pPtzControl;
    previewPTZ *lens = ui->m_pPtzNewIPCControl;
    // Shows the full PTZ panel and hides the lens panel. With presets it also loads the channel's
    // cruise times, which needs m_pCurChannel already set to the new channel.
    const auto showFullPanel = [&](bool withPresets) {
        ptz->show();
        lens->hide();
        if (withPresets) {
            ptz->setIpcMinInterval(dev->isIPCDevice());
            ptz->SetAllCruise(ptzCommands()->presetRecord(m_pCurChannel).times);
        }
    };
    // Without HTTP, the PTZ right of the channel decides first: it enables or disables the panels,
    // and only a channel that has it can get the query, the lens panel or the presets.
    if (!bvPreviewHasHttp(dev)) {
        ptz->setModeHide(true);
        lens->setmodeHide(true);
        lens->setHttpConnect(false);
        ptz->setUtcHide(false);
        const bool p = wrap && wrap->isSupportPTZCtrForCh(n);
        ptz->setEnabled(p);
        ptz->m_ctrlEnabled = p;
        ptz->setAFDisable(!p);
        lens->setAFDisable(!p);
        if (edition()(Edition::ChannelPtzQuery) && p) {
            // The answer fills both panels (event 1027 for an IPC, ParsePTZJsonData otherwise).
            video->getPTZ(this);
            showFullPanel(true);
        } else if (!p) {
            // Taking this branch for !p also guards the next one: p can be true only when wrap is
            // not null, so wrap can be dereferenced there.
            showFullPanel(false);
        } else if (wrap->isNewOrOldPTZVersion() != 0) {
            ptz->hide();
            lens->show();
            lens->setLoginRsp(wrap);
            lens->doRefresh();
        } else {
            showFullPanel(true);
        }
        return;
    }
    ptz->setEnabled(true);
    ptz->m_ctrlEnabled = true;
    ptz->setAFDisable(false);
    lens->setAFDisable(false);
    lens->setHttpConnect(true);
    // Each connection made for the current window goes into m_curConnections, so that
    // setChannelNull can undo exactly these and leave the object's other connections alone.
    m_curConnections << connect(dev, &DeviceIteminfo::sendHttpObjSigPreviewPTZ, this, &BvPreview::recHttpResp);
    if (wrap)
        m_curConnections << connect(wrap, &BvDevParamWrap::httpAlarmInfo, this, &BvPreview::analysisHttpAlaram);
    // When the video gives up its channel, m_pCurChannel becomes null and the device's replies are
    // no longer received. The slot removes this very connection as well, which Qt allows during
    // delivery.
    m_curConnections << connect(video, &PreviewVideo::SendClearChannelInfoSig, this, &BvPreview::setChannelNull);
    // The range request goes out after the connections above, so that recHttpResp is already
    // listening. No panel is chosen here in that case; without the PTZ API the full panel is shown
    // at once, without presets.
    if (wrap && wrap->isSupportPtzAPI(n))
        ptzCommands()->sendRangeRequest();
    else
        showFullPanel(false);
}

// Unbinds the window from its channel. sendLightSet and analysisHttpAlaram test m_pCurChannel, so
// after this neither sends or shows anything until a new channel is bound.
void BvPreview::setChannelNull()
{
    for (const QMetaObject::Connection &c : qAsConst(m_curConnections))
        disconnect(c);
    m_curConnections.clear();
    m_pCurChannel = nullptr;
}

// One signal of the device carries the light and the PTZ replies; the request index is what tells
// them apart.
void BvPreview::recHttpResp(int index, QJsonObject obj, int res)
{
    if (index == kBvPreviewLightQuery)
        analyseLightInfo(obj, res);
    else
        ptzCommands()->handleHttpReply(index, obj, res);  // 96, 125, 127, 128, 129
}

void BvPreview::analyseLightInfo(const QJsonObject &obj, int res)
{
    // A failed or empty reply returns before anything is stored, so the buttons and m_lightParam
    // keep their last state.
    if (res != 0 || obj.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    const QJsonObject data = obj.value(QStringLiteral("data")).toObject();
    if (data.isEmpty())
        return;
    // The whole reply is kept, not only its data, because sendLightSet sends the same structure
    // back with a few members changed.
    m_lightParam = obj;
    const auto present = [&](const char *key) {
        const QJsonValue v = data.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    // A level in the reply means that the light has something to adjust, so its button opens a
    // popup. With floodlight_switch but no floodlight_value, the flag is false and a click toggles
    // the light directly.
    m_bHasFloodLight = present("floodlight_value");
    m_bHasAudioAlarm = present("audioAlarm_value");
    // A missing range object reads as empty, and toInt() then gives 0 for both min and max.
    const QJsonObject lightRange = data.value(QStringLiteral("floodlight_value_range")).toObject();
    const QJsonObject sirenRange = data.value(QStringLiteral("audioAlarm_value_range")).toObject();
    ui->m_LightWid->Reset(data.value(QStringLiteral("floodlight_switch")).toBool(),
                          data.value(QStringLiteral("floodlight_value")).toInt(),
                          lightRange.value(QStringLiteral("min")).toInt(), lightRange.value(QStringLiteral("max")).toInt());
    ui->m_AudioAlarmWid->Reset(data.value(QStringLiteral("audioAlarm_switch")).toBool(),
                               data.value(QStringLiteral("audioAlarm_value")).toInt(),
                               sirenRange.value(QStringLiteral("min")).toInt(),
                               sirenRange.value(QStringLiteral("max")).toInt());
    ui->m_pBtnLight->setChecked(data.value(QStringLiteral("floodlight_switch")).toBool());
    ui->m_pBtnRBLight->setChecked(data.value(QStringLiteral("redBlueLight_switch")).toBool());
    ui->m_pBtnBuzzer->setChecked(data.value(QStringLiteral("audioAlarm_switch")).toBool());
}

// ---- sound ----------------------------------------------------------------------------------

void BvPreview::showPopup(int which)
{
    // Both arrays are indexed by BvPreviewPopup, so their order must match the enum: sound,
    // floodlight, siren.
    BvVolumeWidget *popups[] = {ui->m_volWid, ui->m_LightWid, ui->m_AudioAlarmWid};
    bool *marks[] = {&m_bVolPopup, &m_bLightPopup, &m_bAudioAlarmPopup};
    // A second click on the same button closes its popup and clears the mark that would reopen it.
    if (!popups[which]->isHidden()) {
        popups[which]->hide();
        *marks[which] = false;
        return;
    }
    // At most one popup is left open. For example, which = 1 while the sound popup is open hides
    // popup 0 and clears its mark, then shows popup 1 and sets its mark.
    for (int i = 0; i < 3; ++i) {
        popups[i]->setVisible(i == which);
        *marks[i] = i == which;
    }
}

// A device without audio gets toast 183. A window that is not playing gets no popup and no
// message.
void BvPreview::doSoundButtonClicked()
{
    hideControlBar(m_pVideoScreen);
    PreviewVideoFrame *cell = selectedCell();
    bvChannelData *ch = cell ? cell->channel() : nullptr;
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    BvDevParamWrap *wrap = dev ? dev->paramWrap() : nullptr;
    if (!wrap)
        return;
    if (!wrap->isSupportAudio()) {
        showToast(183);
        return;
    }
    if (cell->video() && cell->video()->isPlaying())
        showPopup(PopupSound);
}

void BvPreview::setSoundButtonOff()
{
    setButtonPicture(ui->m_pBtnVolume, QStringLiteral("preview/sound_off"), 6);
    ui->m_pBtnVolume->setEnabled(false);
    // Switch off, volume 25, range 0 to 100. The reset also makes isOn() false, so selecting a
    // playing window later does not open its sound by itself.
    ui->m_volWid->Reset(false, 25, 0, 100);
    ui->m_volWid->hide();
}

void BvPreview::setVolumeResp(int value)
{
    PreviewVideoFrame *cell = selectedCell();
    if (cell && cell->channel())
        cell->setVolume(value);
}

void BvPreview::setSoundResp(bool bOpen)
{
    PreviewVideoFrame *cell = selectedCell();
    if (!cell || !cell->channel())
        return;
    cell->openOrCloseSound(bOpen);
    setButtonPicture(ui->m_pBtnVolume, bOpen ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off"), 6);
    // The volume is applied again after opening, so that the sound starts at the level the popup
    // shows.
    if (bOpen && cell->video() && cell->video()->isPlaying())
        cell->setVolume(ui->m_volWid->volume());
}

// Closes the sound when the page is left and opens it on return. The popup's switch is not
// changed, and that is how the return knows that the sound was on.
void BvPreview::openOrCloseSoundForPageChange(bool leaving)
{
    PreviewVideoFrame *cell = selectedCell();
    if (!cell || !cell->channel() || !ui->m_volWid->isOn())
        return;
    cell->openOrCloseSound(!leaving);
}

// ---- lights ---------------------------------------------------------------------------------

QJsonObject BvPreview::getCurChninfoObj(bvChannelData *ch)
{
    // Builds the body of the light query and, as a side effect, keeps the board's channel name in
    // m_strCurChName. Without a device the name is empty.
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    m_strCurChName = dev ? dev->getBoardChName(int(ch->m_chNo)) : QString();
    return QJsonObject{{"data", QJsonObject{{"channel", m_strCurChName}}}};
}

void BvPreview::getChnHttpInfo(bvChannelData *ch, int index)
{
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    if (!dev || !dev->http())
        return;
    // The index comes back with the reply and steers it in recHttpResp. The request may take up to
    // 20 seconds.
    dev->http()->postAPI(QStringLiteral("/API/PreviewChannel/Floodlight2AudioAlarm/Get"), getCurChninfoObj(ch), index,
                         kBvPreviewHttpTimeoutSec, -1);
}

void BvPreview::setChnHttpInfo(bvChannelData *ch, int index, QJsonObject body)
{
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    if (!dev || !dev->http())
        return;
    dev->http()->postAPI(QStringLiteral("/API/PreviewChannel/Floodlight2AudioAlarm/Set"), body, index,
                         kBvPreviewHttpTimeoutSec, -1);
}

// The answer comes back by two routes: over HTTP to analyseLightInfo, otherwise as event 1027 to
// handleLightAnswer.
void BvPreview::queryLightParam()
{
    bvChannelData *ch = selectedChannel();
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    if (!dev)
        return;
    if (bvPreviewHasHttp(dev)) {
        getChnHttpInfo(ch, kBvPreviewLightQuery);
        return;
    }
    devBase *conn = dev->conn();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!conn || !worker)
        return;
    // "type" carries the channel number as m_chNo holds it: channel number 3 gives type 3 with
    // message 715.
    const QJsonObject request{{"data", ""}, {"type", qint64(ch->m_chNo)}, {"message", kBvPreviewLightMessage}};
    worker->postQueryMsgToDev(dev->FactoryType, conn->devHandle(), kBvPreviewLightMessage,
                              QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Indented)), this);
}

void BvPreview::OnSelVideoQueryParam()
{
    queryLightParam();
    // This query only refreshes the buttons, so an answer to it must not be taken for the first
    // half of a click.
    m_bLightSwitchPending = false;
}

// Set command of the private protocol. The head names the channel and the message; param is the
// full light object that handleLightAnswer changed.
void BvPreview::setLightParam(QJsonObject param)
{
    bvChannelData *ch = selectedChannel();
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    devBase *conn = dev ? dev->conn() : nullptr;
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    // conn is null whenever the channel or the device is, so this test also covers the use of ch
    // and dev below.
    if (!conn || !worker)
        return;
    const QJsonObject head{{"type", qint64(ch->m_chNo)}, {"message", kBvPreviewLightMessage}};
    worker->postSetMsgToDev(dev->FactoryType, conn->devHandle(), kBvPreviewLightMessage,
                            QString::fromUtf8(QJsonDocument(head).toJson(QJsonDocument::Indented)),
                            QString::fromUtf8(QJsonDocument(param).toJson(QJsonDocument::Indented)), this);
}

// Changes members of the light data, keeps them and sends the whole reply object back.
void BvPreview::sendLightSet(const QJsonObject &changes)
{
    // Until a light reply has been stored there is no full object to send, and a partial one is
    // not sent.
    if (m_lightParam.isEmpty() || !m_pCurChannel)
        return;
    QJsonObject data = m_lightParam.value(QStringLiteral("data")).toObject();
    // Only the named members are replaced. Changes of {floodlight_value: 40, operation_type:
    // "Floodlight"} leave the siren's and the red-blue light's members as last read.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        data.insert(it.key(), it.value());
    // Stored before the device has answered, so that a second change made meanwhile builds on the
    // first instead of undoing it.
    m_lightParam.insert(QStringLiteral("data"), data);
    setChnHttpInfo(m_pCurChannel, kBvPreviewLightSet, m_lightParam);
}

void BvPreview::setLightResp(bool bOpen)
{
    sendLightSet(QJsonObject{{"floodlight_switch", bOpen}, {"operation_type", "Floodlight"}});
}

void BvPreview::setLightValueResp(int value)
{
    sendLightSet(QJsonObject{{"floodlight_value", value}, {"operation_type", "Floodlight"}});
}

void BvPreview::setAudioAlarmResp(bool bOpen)
{
    // Only switching the siren on asks for confirmation. On refusal the popup's switch is set
    // back, because the user's click has already moved it.
    if (bOpen && !confirm(501, 312)) {
        ui->m_AudioAlarmWid->setBtnStatus(false);
        return;
    }
    sendLightSet(QJsonObject{{"audioAlarm_switch", bOpen}, {"operation_type", "AudioAlarm"}});
}

void BvPreview::setAudioAlarmValueResp(int value)
{
    sendLightSet(QJsonObject{{"audioAlarm_value", value}, {"operation_type", "AudioAlarm"}});
}

void BvPreview::OnLightOrBuzzerBtnClick()
{
    bvChannelData *ch = selectedChannel();
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    if (!dev)
        return;
    // sender() is valid only when a signal calls this slot. A direct call would be handled as a
    // click on the floodlight button.
    const bool siren = sender() == ui->m_pBtnBuzzer;
    QToolButton *button = siren ? static_cast<QToolButton *>(ui->m_pBtnBuzzer) : ui->m_pBtnLight;
    const QJsonObject data = m_lightParam.value(QStringLiteral("data")).toObject();
    const char *switchKey = siren ? "audioAlarm_switch" : "floodlight_switch";
    // Without HTTP a click takes two steps: the query fetches the current parameters, then
    // handleLightAnswer writes the buttons' states into them and sends them back.
    if (!bvPreviewHasHttp(dev)) {
        if (siren && button->isChecked() && !confirm(501, 312)) {
            button->setChecked(false);
            return;
        }
        queryLightParam();
        // Set after the query is posted, and still in time: the answer comes as an event, which is
        // delivered only after this slot has returned.
        m_bLightSwitchPending = true;
        return;
    }
    if (siren ? m_bHasAudioAlarm : m_bHasFloodLight) {
        // The click itself has already flipped the button. Here it only opens the popup, so the
        // button goes back to the light's stored state.
        button->setChecked(data.value(QLatin1String(switchKey)).toBool());
        showPopup(siren ? PopupSiren : PopupLight);
        return;
    }
    if (m_lightParam.isEmpty())
        return;
    if (siren && button->isChecked() && !confirm(501, 312)) {
        button->setChecked(false);
        return;
    }
    // The new state is the opposite of the stored one, not the button's own state: a stored false
    // sends true. A missing switch counts as false.
    const bool now = !data.value(QLatin1String(switchKey)).toBool();
    sendLightSet(QJsonObject{{QLatin1String(switchKey), now},
                             {"operation_type", siren ? QStringLiteral("AudioAlarm") : QStringLiteral("Floodlight")}});
}

void BvPreview::onBtnRBLightClicked()
{
    if (!selectedChannel() || !m_pCurChannel)
        return;
    QJsonObject d = m_lightParam.value(QStringLiteral("data")).toObject();
    m_lightParam.insert(QStringLiteral("redBlueLight_switch"), ui->m_pBtnRBLight->isChecked());
    d.insert(QStringLiteral("data"), m_lightParam);
    setChnHttpInfo(m_pCurChannel, kBvPreviewLightSet, d);
}

void BvPreview::analysisHttpAlaram(QJsonObject obj)
{
    if (obj.value(QStringLiteral("result")).toString() != QLatin1String("success") || !m_pCurChannel)
        return;
    // Only the first alarm and its first channel are read; further entries of either list are
    // ignored.
    const QJsonArray alarms = obj.value(QStringLiteral("data")).toObject().value(QStringLiteral("alarm_list")).toArray();
    if (alarms.isEmpty())
        return;
    const QJsonArray channels = alarms.first().toObject().value(QStringLiteral("channel_alarm")).toArray();
    if (channels.isEmpty())
        return;
    const QJsonObject e = channels.first().toObject();
    const QString name = e.value(QStringLiteral("channel")).toString();
    int digits = 0;
    // Counts the digits at the end of the name, which hold the channel number. "CH12" gives digits
    // = 2 and number = 12; a name without trailing digits leaves an empty string, so ok is false
    // and the report is dropped.
    while (digits < name.size() && name.at(name.size() - 1 - digits).isDigit())
        ++digits;
    bool ok = false;
    const qulonglong number = name.right(digits).toULongLong(&ok);
    // Names count from 1 and m_chNo from 0, so "CH12" belongs to the channel whose m_chNo is 11.
    // Reports for other channels must not move this window's buttons.
    if (!ok || number != m_pCurChannel->m_chNo + 1)
        return;
    const QJsonObject f = e.value(QStringLiteral("Floodlight_AudioAlarm")).toObject();
    if (f.isEmpty())
        return;
    const bool siren = f.value(QStringLiteral("audioAlarm_switch")).toBool();
    const bool light = f.value(QStringLiteral("floodlight_switch")).toBool();
    const bool redBlue = f.value(QStringLiteral("redBlueLight_switch")).toBool();
    ui->m_pBtnRBLight->setChecked(redBlue);
    ui->m_LightWid->recvHttpAlarmInfo(light, f.value(QStringLiteral("floodlight_value")).toInt());
    ui->m_AudioAlarmWid->recvHttpAlarmInfo(siren, f.value(QStringLiteral("audioAlarm_value")).toInt());
    // The reported switches also go into the stored light data. Otherwise the next sendLightSet
    // would send the old states back and undo what the device has just reported.
    QJsonObject data = m_lightParam.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("audioAlarm_switch"), siren);
    data.insert(QStringLiteral("redBlueLight_switch"), redBlue);
    data.insert(QStringLiteral("floodlight_switch"), light);
    m_lightParam.insert(QStringLiteral("data"), data);
    ui->m_pBtnLight->setChecked(light);
    ui->m_pBtnBuzzer->setChecked(siren);
}

void BvPreview::OnUpdateFloodLightBtnStaus(QJsonObject obj)
{
    bvChannelData *ch = selectedChannel();
    // Here chn is compared with m_chNo directly, without the offset of 1 used for alarm names.
    // Going through QVariant accepts both the number 3 and the text "3".
    if (!ch || quint64(obj.value(QStringLiteral("chn")).toVariant().toULongLong()) != ch->m_chNo)
        return;
    ui->m_pBtnLight->setChecked(obj.value(QStringLiteral("FloodLightMode")).toInt() == 1);
    ui->m_pBtnBuzzer->setChecked(obj.value(QStringLiteral("AudioAlarmSwitch")).toInt() == 1);
    ui->m_pBtnRBLight->setChecked(obj.value(QStringLiteral("RedBlueLightSwitch")).toInt() == 1);
}

// Serves two purposes, told apart by m_bLightSwitchPending: after a click the answer is the base
// for a set command, otherwise it sets the three buttons.
void BvPreview::handleLightAnswer(const QByteArray &text)
{
    QJsonObject o = bvPreviewJsonObject(text);
    if (o.isEmpty()) {
        ui->m_pBtnLight->setChecked(false);
        ui->m_pBtnBuzzer->setChecked(false);
        ui->m_pBtnRBLight->setChecked(false);
        return;
    }
    if (m_bLightSwitchPending) {
        // The buttons hold the wanted states, so they are written over the answer. Its other
        // members go back to the device unchanged.
        o.insert(QStringLiteral("FloodLightMode"), ui->m_pBtnLight->isChecked() ? 1 : 0);
        o.insert(QStringLiteral("AudioAlarmSwitch"), ui->m_pBtnBuzzer->isChecked() ? 1 : 0);
        if (ui->m_pBtnLight->isChecked() || ui->m_pBtnRBLight->isChecked())
            o.insert(QStringLiteral("OperBtn"), 2);
        // This insert replaces the value set just above, so with both the floodlight and the siren
        // checked OperBtn is 1. With all three buttons off it keeps the value from the answer.
        if (ui->m_pBtnBuzzer->isChecked())
            o.insert(QStringLiteral("OperBtn"), 1);
        o.insert(QStringLiteral("RedBlueLightSwitch"), ui->m_pBtnRBLight->isChecked() ? 1 : 0);
        setLightParam(o);
        return;
    }
    ui->m_pBtnLight->setChecked(o.value(QStringLiteral("FloodLightMode")).toInt() == 1);
    ui->m_pBtnBuzzer->setChecked(o.value(QStringLiteral("AudioAlarmSwitch")).toInt() == 1);
    ui->m_pBtnRBLight->setChecked(o.value(QStringLiteral("RedBlueLightSwitch")).toInt() == 1);
}

// Device answers come in as posted events, sorted first by event type and then, for parameters, by
// m_msgId. Events of another class are ignored.
void BvPreview::customEvent(QEvent *event)
{
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e)
        return;
    const int type = int(event->type());
    if (type == DevEvent::TalkToDevice || type == DevEvent::TalkToChannel) {
        if (!e->m_user)
            return;
        // Text without a "status" gives an empty string, which is logged and ends no talk.
        const QString status = bvPreviewJsonObject(bvPreviewEventText(e)).value(QStringLiteral("status")).toString();
        qDebug() << "device talk status:" << status;
        // The user value names the device by its ID; an address from an event is never followed.
        if (status == QLatin1String("talk busy") || status == QLatin1String("talk close"))
            endDevTalk(bvNodeEnv::device(quint64(quintptr(e->m_user))));
    } else if (type == kBvPreviewParamQueryAnswer && e->m_msgId == kBvPreviewLightMessage) {
        handleLightAnswer(bvPreviewEventText(e));
    } else if (type == kBvPreviewParamQueryAnswer && e->m_msgId == kBvPreviewPtzMessage) {
        const QJsonObject o = bvPreviewJsonObject(bvPreviewEventText(e));
        if (!o.isEmpty()) {
            // Both panels get the answer, whichever of them is showing, so the hidden one is up to
            // date when it is shown.
            ui->m_pPtzControl->setCHPTZ(o);
            ui->m_pPtzNewIPCControl->setCHPTZ(o);
        }
    } else if (type == kBvPreviewParamSetAnswer && e->m_msgId == kBvPreviewLightMessage && e->m_result != 0) {
        // A set that comes back with a non-zero result unchecks both buttons; no new query is sent
        // here.
        ui->m_pBtnLight->setChecked(false);
        ui->m_pBtnBuzzer->setChecked(false);
    }
}
