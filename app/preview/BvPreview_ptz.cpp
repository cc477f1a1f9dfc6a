// PTZ commands of the live-view page: the panels' requests turned into commands for the
// selected window's channel (PreviewPtzCommands does the sending), and the focus-settings
// answers, which arrive on an SDK thread and are only read and posted from there.
#include "preview/BvPreview.h"

#include "base/BvDelivery.h"

#include "log/BvLog.h"
#include "model/bvChannelData.h"
#include "preview/BvPreview_form.h"
#include "preview/PTZControlWidget.h"
#include "preview/PreviewPtzCommands.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "preview/PtzFocusAnswers.h"
#include "preview/previewPTZ.h"

#include <QByteArray>
#include <QEvent>
#include <QTableWidget>
#include <QTimer>

#include <functional>

PreviewPtzCommands *BvPreview::ptzCommands()
{
    if (m_pPtzCommands)
        return m_pPtzCommands;
    m_pPtzCommands = new PreviewPtzCommands(this);
    PreviewPtzCommands::Hooks &h = m_pPtzCommands->hooks();
    h.target = [this] { return selectedChannel(); };
    h.fullPanel = [this] { return qobject_cast<PTZControlWidget *>(ui->m_pPtzControl); };
    h.fullPanelShown = [this] { return ui->m_pPtzControl && !ui->m_pPtzControl->isHidden(); };
    h.zoomPanel = [this] { return qobject_cast<previewPTZ *>(ui->m_pPtzNewIPCControl); };
    h.toast = [this](int id) { showToast(id); };
    h.log = [](bvChannelData *c) { BvLog::PtzCtr(c); };
    return m_pPtzCommands;
}

void BvPreview::CruiseTimeOut()
{
    // The client's own preset tour over the presets set in the full panel: call one, wait its
    // dwell time, go on to the next, back to the first after the last.
    auto *panel = qobject_cast<PTZControlWidget *>(ui->m_pPtzControl);
    if (!panel || panel->m_presetRows.empty()) {
        m_pPresetTourTimer->stop();
        return;
    }
    const int count = int(panel->m_presetRows.size());
    m_nPresetTourPos = (m_nPresetTourPos % count + count) % count;
    const int row = panel->m_presetRows[size_t(m_nPresetTourPos)];
    ptzPresetRes(row, 18, 3, 50);
    const QTableWidgetItem *dwell = panel->getPresetTable()->item(row, 1);
    // A row without a dwell time still waits a second, so the tour never spins.
    const int seconds = qMax(1, dwell ? dwell->data(Qt::UserRole).toInt() : 0);
    m_pPresetTourTimer->start(seconds * 1000);
    m_nPresetTourPos = (m_nPresetTourPos + 1) % count;
}

void BvPreview::ptzNormalRes(int Type, bool flag, int Speed, QString cmd)
{
    ptzCommands()->ptzNormalRes(Type, flag, Speed, cmd);
}

void BvPreview::ptzPresetRes(int Row, int Type, int time, int speed)
{
    ptzCommands()->ptzPresetRes(Row, Type, time, speed);
}

void BvPreview::ptzUtcProtocol(int type, QString utc)
{
    ptzCommands()->ptzUtcProtocol(type, utc);
}

void BvPreview::ptzCruiseRes(int Intervals, bool flag, int Speed)
{
    ptzCommands()->ptzCruiseRes(Intervals, flag, Speed);
}

void BvPreview::setPTZconSlot(QString param)
{
    if (param.isEmpty())
        return;
    hideControlBar(m_pVideoScreen);
    PreviewVideoFrame *cell = selectedCell();
    if (cell && cell->channel())
        cell->video()->sendPTZ(param);
}

void BvPreview::setPTZJsonSlot(int AFMode, int PowerMode, int TDNAF)
{
    hideControlBar(m_pVideoScreen);
    PreviewVideoFrame *cell = selectedCell();
    if (cell && cell->channel())
        cell->video()->setPTZ(this, AFMode, PowerMode, TDNAF);
}

void BvPreview::delWithPtzStat(QString stat)
{
    ptzCommands()->delWithPtzStat(stat);
}

namespace {

// The user value of the focus-settings requests is the page's delivery id, never its address:
// the answer reaches the page on the GUI thread only while the page still exists.
void bvPreviewPtzToPage(void *user, std::function<void(BvPreview *)> apply)
{
    const auto id = BvDelivery::ReceiverId(quintptr(user));
    if (!id)
        return;
    BvDelivery::post(id, new QEvent(QEvent::None), [apply](QObject *receiver) {
        if (auto *page = qobject_cast<BvPreview *>(receiver))
            apply(page);
    });
}

}  // namespace

bv_json_reply_callback BvPreview::lensQueryReply() const
{
    return &BvPreview::PTZQueryCallBack;
}

bv_json_reply_callback BvPreview::lensSetReply() const
{
    return [](const char *text, int length, void *page) { PTZSetCallBack(true, text, length, page); };
}

void BvPreview::PTZQueryCallBack(const char *text, int length, void *page)
{
    try {
        if (!page || !text || length <= 0)
            return;
        const QJsonObject data = PtzFocusAnswers::data(QByteArray(text, length), "getAfocusInfo");
        if (!data.isEmpty())
            bvPreviewPtzToPage(page, [data](BvPreview *p) { emit p->ParsePTZJsonData(data); });
    } catch (...) {
    }
}

void BvPreview::PTZSetCallBack(bool, const char *text, int length, void *page)
{
    try {
        if (!page || !text || length <= 0)
            return;
        const QJsonObject data = PtzFocusAnswers::data(QByteArray(text, length), "setAfocusInfo");
        if (data.isEmpty())
            return;
        const bool ok = data.value(QLatin1String("result")).toString() == QLatin1String("success");
        bvPreviewPtzToPage(page, [ok](BvPreview *p) { emit p->sendPTZJSonDataRes(ok); });
    } catch (...) {
    }
}

void BvPreview::onParsePTZJsonData(QJsonObject obj)
{
    bvChannelData *ch = m_pCurVideo ? m_pCurVideo->channel() : nullptr;
    const QJsonObject entry = PtzFocusAnswers::entryFor(obj, ch ? int(ch->m_chNo) : 0);
    if (auto *panel = qobject_cast<PTZControlWidget *>(ui->m_pPtzControl))
        panel->setCHPTZ(entry);
    if (auto *lens = qobject_cast<previewPTZ *>(ui->m_pPtzNewIPCControl))
        lens->setCHPTZ(entry);
    if (m_pCurVideo)
        m_pCurVideo->stopgetPTZ();
}

void BvPreview::onPTZJsonSetResult(bool bSuccess)
{
    showToast(bSuccess ? 225 : 1171);
}
