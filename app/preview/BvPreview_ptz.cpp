// PTZ commands of the live-view page: the panels' requests turned into commands for the
// selected window's channel (PreviewPtzCommands does the sending), and the focus-settings
// answers, which arrive on an SDK thread and are only copied and posted from there.
#include "preview/BvPreview.h"

#include "model/bvChannelData.h"
#include "preview/BvPreview_form.h"
#include "preview/PTZControlWidget.h"
#include "preview/PreviewPtzCommands.h"
#include "preview/PreviewVideo.h"
#include "preview/PtzFocusAnswers.h"
#include "preview/previewPTZ.h"

#include <QByteArray>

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
    return m_pPtzCommands;
}

void BvPreview::CruiseTimeOut() {}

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

void BvPreview::setPTZconSlot(QString) {}

void BvPreview::setPTZJsonSlot(int, int, int) {}

void BvPreview::delWithPtzStat(QString stat)
{
    ptzCommands()->delWithPtzStat(stat);
}

void BvPreview::PTZQueryCallBack(const char *text, int length, void *page)
{
    if (!page || !text || length <= 0)
        return;
    const QJsonObject data = PtzFocusAnswers::data(QByteArray(text, length), "getAfocusInfo");
    if (!data.isEmpty())
        emit static_cast<BvPreview *>(page)->ParsePTZJsonData(data);
}

void BvPreview::PTZSetCallBack(bool, const char *text, int length, void *page)
{
    if (!page || !text || length <= 0)
        return;
    const QJsonObject data = PtzFocusAnswers::data(QByteArray(text, length), "setAfocusInfo");
    if (!data.isEmpty())
        emit static_cast<BvPreview *>(page)->sendPTZJSonDataRes(data.value(QLatin1String("result")).toString()
                                                                == QLatin1String("success"));
}

void BvPreview::onParsePTZJsonData(QJsonObject obj)
{
    bvChannelData *ch = m_pCurVideo ? m_pCurVideo->channel() : nullptr;
    const QJsonObject entry = PtzFocusAnswers::entryFor(obj, ch ? int(ch->m_chNo) : 0);
    if (auto *panel = qobject_cast<PTZControlWidget *>(ui->m_pPtzControl))
        panel->setCHPTZ(entry);
    if (auto *lens = qobject_cast<previewPTZ *>(ui->m_pPtzNewIPCControl))
        lens->setCHPTZ(entry);
}

void BvPreview::onPTZJsonSetResult(bool bSuccess)
{
    showToast(bSuccess ? 225 : 1171);
}
