// Local manual recording and snapshots of a live window. A recording's row in the manual-record
// index gets its start and end times from the device's clock: the HTTP-API clock reply (165)
// or the SDK clock answer (524, the local time when the device gives none), one answer at the
// start and one at the stop; the second writes the row.
#include "videowindow/PreviewVideo.h"

#include "base/XmlLanguage.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "database/bvgroupChTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "localrecord/FileSearch.h"
#include "utils/FreeFileName.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "settings/BvAppSettings.h"
#include "sdkwrapper/devBase.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <utility>

namespace {

constexpr int kRecordTimeIndex = 165;
constexpr int kRecordTimeTimeoutSec = 20;
constexpr qint64 kRecordMaxSizeDefaultMb = 2048;

QByteArray previewRecordJson(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

qint64 previewRecordMaxSizeMb()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s ? s->recordFileMaxSizeMb() : kRecordMaxSizeDefaultMb;
}

}  // namespace

std::function<void(const QString &path, bool ok)> &PreviewVideo::popupSink()
{
    static std::function<void(const QString &, bool)> sink;
    return sink;
}

void PreviewVideo::showPathPopup(const QString &path, int kind, bool ok)
{
    Msg().Popup(path, kind, ok, false, 3000, true);
    if (popupSink())
        popupSink()(path, ok);
}

void PreviewVideo::askRecordDevTime()
{
    if (!m_pDevice)
        return;
    httpObj *http = m_pDevice->http();
    if (m_pDevice->m_IsHttps != 2 && http) {
        connect(m_pDevice.data(), &DeviceIteminfo::sendGetReordDevTime, this, &PreviewVideo::SetDevCurTimeForRecord,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        http->postAPIwithParam(QStringLiteral("/API/SystemConfig/DateTime/Get"), QJsonObject{{"version", "1.0"}},
                               kRecordTimeIndex, qint64(quintptr(this)), kRecordTimeTimeoutSec, -1);
        return;
    }
    // SDK devices: the clock answer (or the local time) comes back as devCurTime().
    ++m_nRecordTimeAsks;
    connect(this, &PreviewVideo::devCurTime, this, &PreviewVideo::recordTimeFromClock, Qt::UniqueConnection);
    getDevCurTime();
}

void PreviewVideo::recordTimeFromClock(QDateTime time)
{
    if (m_nRecordTimeAsks <= 0)
        return;
    --m_nRecordTimeAsks;
    applyRecordDevTime(time);
}

void PreviewVideo::SetDevCurTimeForRecord(int index, QJsonObject reply, int result, qint64 param)
{
    if (index != kRecordTimeIndex || param != qint64(quintptr(this)))
        return;
    QDateTime time;
    if (result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success"))
        time = timeFromDateTimeReply(reply.value(QLatin1String("data")).toObject());
    // A failed reply, or one whose date does not read, stamps the local time.
    if (!time.isValid())
        time = QDateTime::currentDateTime();
    applyRecordDevTime(time);
}

void PreviewVideo::applyRecordDevTime(const QDateTime &time)
{
    // The channel the recording was made on: a stop's answer may come after the window was bound
    // to another channel, whose pending row it must not touch.
    bvChannelData *ch = m_pRecordChannel ? m_pRecordChannel.data() : m_pLastChannel.data();
    if (!ch)
        return;
    if (BvLocalManualRecordFileInfoTable::instance()->setWebportDevtimeToDb(ch->m_id, time)) {
        // The channel's row keeps the mark too: the trees show it after a restart.
        if (!ch->m_bHasRecord) {
            ch->m_bHasRecord = true;
            if (ch->m_id != 0)
                bvgroupChTable().modChannel(*ch);
        }
        if (!m_strRecordPath.isEmpty())
            showPathPopup(m_strRecordPath, 2, !std::exchange(m_bRecordCutShort, false));
    }
}

void PreviewVideo::record()
{
    devBase *dev = liveDev();
    if (!m_hPreview || !dev || !m_pChannel)
        return;
    if (!m_bRecording) {
        const QString path = FileSearch::getRecordFileName(QDateTime::currentDateTime(), m_pChannel,
                                                           FileSearch::MainViewRecord, false);
        if (path.isEmpty()) {
            // No folder could be made for it: nothing to record into.
            toast(264);
            return;
        }
        m_pRecordChannel = m_pChannel;
        askRecordDevTime();
        m_strRecordPath = path;
        const BvAppSettings *s = BvAppSettings::instance();
        const QString picture = s && s->completeVersion ? path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png")
                                                        : QString(QLatin1String(""));
        const QJsonObject request{{"picture name", picture},
                                  {"file name", path},
                                  {"max single file size", double(previewRecordMaxSizeMb())}};
        if (dev->startRecord(m_hPreview, previewRecordJson(request).constData()) < 0) {
            toast(264);
        } else {
            toast(265);
            m_bRecording = true;
        }
        auto *row = new BvLocalRecordFileInfo;
        row->GroupDevId = m_pDevice ? quint64(m_pDevice->ID) : 0;
        row->ChannelId = m_pChannel->m_id;
        row->filePath = path;
        row->Factory = m_nVendorType;
        BvLocalManualRecordFileInfoTable::instance()->AddLocalManualRecordToList(row);
        publishOverlay();
        emit videoStatusChanged();
        return;
    }
    endRecording(dev, false);
}

// Ends the recording: asked by the user, or after the recorder failed to create or write its file
// (it writes nothing more then). A file that holds nothing is no recording; one cut short keeps
// what it holds, but the window says that it failed.
void PreviewVideo::endRecording(devBase *dev, bool cutShort)
{
    const int rc = dev->stopRecord(m_hPreview);
    m_bRecording = false;
    publishOverlay();
    emit videoStatusChanged();
    const QFileInfo file(m_strRecordPath);
    if (rc < 0 || !file.exists() || file.size() == 0) {
        // The file goes, so its row must not be written when the clock answer comes.
        BvLocalManualRecordFileInfoTable::instance()->dropPending(m_pChannel->m_id);
        QFile::remove(m_strRecordPath);
        QFile::remove(m_strRecordPath.left(m_strRecordPath.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
        showPathPopup(m_strRecordPath, 2, false);
        return;
    }
    m_bRecordCutShort = cutShort;
    askRecordDevTime();
}

void PreviewVideo::recordFileFailed()
{
    devBase *dev = liveDev();
    if (m_bRecording && m_hPreview && dev && m_pChannel)
        endRecording(dev, true);
}

void PreviewVideo::capture()
{
    devBase *dev = liveDev();
    if (!m_hPreview || !dev)
        return;
    // Names go by the second: a second snapshot in the same second gets a name of its own
    // instead of replacing the first.
    const QString path = bvFreeFileName(FileSearch::getCaptureFileName(QDateTime::currentDateTime(), m_pChannel,
                                                                       FileSearch::MainViewCapture, false, false));
    // An empty path (the folder could not be made) is a failed snapshot too.
    const int rc = path.isEmpty() ? -1
                                  : dev->capturePictureByLocal(
                                        m_hPreview, previewRecordJson(QJsonObject{{"picture name", path}}).constData());
    if (rc < 0) {
        qDebug() << "capture failed:" << path << rc;
        toast(855);
        return;
    }
    m_strLastCapture = path;
    showPathPopup(path, 1, true);
}

void PreviewVideo::fillControlBarHooks()
{
    VideoControlBarManager::WindowHooks &h = VideoControlBarManager::hooks();
    h.capture = [](PreviewVideoFrame *f) {
        if (f && f->video())
            f->video()->capture();
    };
    h.record = [](PreviewVideoFrame *f) {
        if (f && f->video())
            f->video()->record();
    };
    h.isRecording = [](PreviewVideoFrame *f) { return f && f->video() && f->video()->isRecording(); };
    fillTalkHooks();
    fillFisheyeHooks();
    h.addTag = [](PreviewVideoFrame *f) {
        if (f)
            f->AddCustomTagRecord();
    };
}
