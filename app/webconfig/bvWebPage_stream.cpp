// The window's live picture: a live session with a picture callback, paced for the whole
// process, carried to the page through the picture server; a timer repeats the last picture.
#include "webconfig/PictureTurns.h"
#include "webconfig/WebPageServices.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebPage.h"
#include "webconfig/bvWebServer.h"

#include "base/BvDelivery.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QPicDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>

namespace {
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
}  // namespace

PictureTurns bvWebPage::s_turns(bvWebPage::kPictureGapMs);

// Each picture passes two gates: the session must still map to a receiver id, and that receiver
// must hold the current turn. A picture that fails either is dropped, not queued. The event is
// posted to the id rather than to a window pointer.
void bvWebPage::pictureCb(const BvPlayPictureRecord *picture, void *user)
{
    if (!picture || !picture->bmp || picture->length <= 0)
        return;
    const BvDelivery::ReceiverId owner = devBase::sessionOwner(user);
    // One picture per 201 ms for every window together, each window's stream in its turn.
    if (!owner || !s_turns.take(quintptr(owner), nowMs()))
        return;
    BvDelivery::post(owner, new QPicDataEvent(kPictureEvent, reinterpret_cast<const char *>(picture->bmp),
                                              picture->length, picture->time, nullptr));
}

void bvWebPage::onPictureEvent(QEvent *event)
{
    // The page gets the timestamp message before the picture bytes go to the server. The repeat
    // clock restarts only for an event that carries data.
    auto *e = static_cast<QPicDataEvent *>(event);
    if (m_context) {
        const QJsonObject stamp {{QStringLiteral("timestamp"), QString::number(e->m_value)}};
        m_context->sendQtJsonToWeb(QJsonObject {
            {QStringLiteral("msgID"), 2},
            {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(stamp).toJson(QJsonDocument::Indented))}});
    }
    if (e->m_data && e->m_len > 0 && m_server) {
        m_lastPicture.start();
        m_server->onPictur(reinterpret_cast<const uchar *>(e->m_data), e->m_len);
    }
}

void bvWebPage::pictureTimeout()
{
    // Ticks come every 500 ms. A picture that arrived 300 ms before a tick suppresses the repeat,
    // while one 800 ms old lets it through. With a null m_black nothing is repeated at all, not
    // even the server's last picture.
    if (m_black.isNull() || (m_lastPicture.isValid() && m_lastPicture.elapsed() < 401))
        return;
    // Local wall-clock time written as if it were UTC: at an offset of two hours, 7200 * 1000 =
    // 7,200,000 ms are added to the epoch time. It is multiplied by 1000 below, so the page
    // receives microseconds.
    const qint64 localAsUtc = QDateTime::currentDateTime().toOffsetFromUtc(0).toMSecsSinceEpoch()
                              + QDateTime::currentDateTime().offsetFromUtc() * 1000LL;
    if (m_context) {
        const QJsonObject stamp {{QStringLiteral("timestamp"), QString::number(localAsUtc * 1000)}};
        m_context->sendQtJsonToWeb(QJsonObject {
            {QStringLiteral("msgID"), 2},
            {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(stamp).toJson(QJsonDocument::Indented))}});
    }
    if (m_server)
        m_server->onPictur(m_black);
}

void bvWebPage::startStream(int channel, int streamType)
{
    // For the channel already live, a different stream type alone does not restart the session.
    // While hidden, the request is dropped and its channel is not stored.
    if ((m_live && channel == m_streamChannel) || m_hidden) {
        // A new picture client asking for the stream already live (the page's image loaded
        // again) took the connection over: it gets the stream's head, and the stream goes on.
        if (m_live && !m_hidden && m_server && m_server->hasClient() && !m_server->headerSent())
            m_server->sendHttpHeader();
        return;
    }
    // m_live holds a single session, so the old one has to end before its handle is overwritten.
    // It stays ended if the checks below reject the new channel.
    if (m_live)
        stopStream();
    devBase *dev = liveDevice();
    if (!dev || channel < 0 || channel >= m_channels)
        return;
    m_streamChannel = channel;
    int type = streamType;
    // The requested type is only a wish. On a channel without mobile stream support any request
    // becomes 1, and in the special edition the two listed models then get 0 whatever was chosen
    // before.
    if (BvDevParamWrap *caps = m_device->paramWrap()) {
        if (!caps->isSupportMobileStream(quint64(channel)))
            type = 1;
        const auto &s = WebPageServices::get();
        const QString model = caps->m_DeviceNameType;
        if (s.tarvoEdition && s.tarvoEdition() && (model == QLatin1String("P735T4") || model == QLatin1String("W9163")))
            type = 0;
    }
    m_streamType = type;
    // The head goes out before the session starts because the server discards pictures until it is
    // sent. Clearing the last picture keeps a repeat from showing the previous channel.
    if (m_server) {
        m_server->sendHttpHeader();
        m_server->clearLastPicture();
    }
    const QJsonObject request {{QStringLiteral("channel"), channel},
                               {QStringLiteral("stream type"), type == 0   ? QStringLiteral("main stream")
                                                               : type == 2 ? QStringLiteral("mobile stream")
                                                                           : QStringLiteral("sub stream")},
                               {QStringLiteral("auto connect"), true}};
    // params.json points into this array, so it has to stay alive until startPreview has returned.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params;
    params.owner = this;
    params.user = this;
    params.json = json.constData();
    params.pictureCallback = &bvWebPage::pictureCb;
    params.pictureMinIntervalMs = kPictureGapMs;
    // A null result means no session: no turn is taken, but the timer still runs and feeds the
    // page repeats. A later request for the same channel then tries again.
    m_live = dev->startPreview(params);
    if (m_live)
        s_turns.join(quintptr(BvDelivery::idOf(this)), nowMs());
    m_lastPicture.start();
    if (!m_pictureTimer) {
        m_pictureTimer = new QTimer(this);
        m_pictureTimer->setInterval(500);
        connect(m_pictureTimer, &QTimer::timeout, this, &bvWebPage::pictureTimeout);
    }
    m_pictureTimer->start();
}

void bvWebPage::stopStream()
{
    // The handle is used only while the device still exists. m_live is cleared either way, so a
    // vanished device cannot block the next start.
    if (m_live) {
        if (m_devHandle && devBase::isDevExist(m_devHandle))
            m_devHandle->stopPreview(m_live);
        m_live = nullptr;
    }
    s_turns.leave(quintptr(BvDelivery::idOf(this)));
    if (m_server)
        m_server->clearLastPicture();
    if (m_pictureTimer)
        m_pictureTimer->stop();
}

void bvWebPage::startOrstopStream(bool hide)
{
    if (!m_device || m_device->m_IsHttps != 2)
        return;
    // Set before startStream, which returns at once while m_hidden is true. Showing the window
    // resumes the stored channel and type.
    m_hidden = hide;
    if (hide)
        stopStream();
    else
        startStream(m_streamChannel, m_streamType);
}

void bvWebPage::recvCloseAllStream()
{
    if (!m_devHandle)
        return;
    const bool alive = devBase::isDevExist(m_devHandle);
    if (alive) {
        m_devHandle->remoteTestStop(m_remoteTest);
        m_devHandle->upgradeStop(m_upgrade);
        if (m_live)
            m_devHandle->stopPreview(m_live);
    }
    s_turns.leave(quintptr(BvDelivery::idOf(this)));
    m_remoteTest = m_upgrade = m_live = nullptr;
}
