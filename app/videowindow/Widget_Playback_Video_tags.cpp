// A tag at a playback window's play time, sent to the device's HTTP API: quick ("Tag" at once)
// or named in the tag dialog. The device's answer changes nothing here; the tag is listed by
// the next tag search.
#include "videowindow/Widget_Playback_Video.h"

#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/PlaybackTagRequests.h"
#include "sdkwrapper/DeviceTime.h"

void Widget_Playback_Video::AddTagPlayRecord(bool quick)
{
    DeviceIteminfo *dev = m_pChannel ? m_pChannel->getDevice() : nullptr;
    if (!dev)
        return;
    const QDate day = DeviceTime::fromText(m_begin).date();
    const QTime time = m_pBar ? m_pBar->getCurPlayTime(m_index) : QTime();
    const QDateTime at(day, time.isValid() ? time : QTime(0, 0, 0), Qt::UTC);
    const QString board = dev->getBoardChName(int(m_pChannel->m_chNo));
    QString name = QStringLiteral("Tag");
    if (!quick) {
        emit AddTagSig();
        // The dialog runs its own loop: the window, its channel or the device may go meanwhile.
        const QPointer<Widget_Playback_Video> self(this);
        const QPointer<DeviceIteminfo> device(dev);
        if (!toolSeams().tagDialog ||
            !toolSeams().tagDialog(board, at.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), &name) || !self ||
            !device)
            return;
    }
    if (httpObj *http = dev->http())
        http->postAPI(PlaybackTagRequests::kSetPath, PlaybackTagRequests::addBody(board, name, at),
                      PlaybackTagRequests::kAdd, PlaybackTagRequests::kTimeoutSec, -1);
}
