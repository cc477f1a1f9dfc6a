/*
 * Holds one search's parameters and uses them to build the query for whichever page is asked for.
 * SetPicPlayBackParam() has to run first, since a request without a connected device is dropped
 * silently. The answer comes back separately through customEvent(), which feeds ParseJsonData().
 */
#include "playback/pictures/BvPicOperateObj.h"

#include "devices/DeviceIteminfo.h"
#include "playback/pictures/PlaybackPictureRecords.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"

BvPicOperateObj::BvPicOperateObj(QObject *parent) : QObject(parent) {}

void BvPicOperateObj::SetPicPlayBackParam(const QString &start, const QString &end, const QJsonArray &channels,
                                          quint64 typeBits, DeviceIteminfo *device)
{
    m_start = start;
    m_end = end;
    m_channels = channels;
    m_typeBits = typeBits;
    m_pDevice = device;
}

void BvPicOperateObj::getPlayBackPicForPage(int page)
{
    const QByteArray text = PlaybackPictures::pageQuery(m_start, m_end, m_channels, m_typeBits, page);
    if (!m_pDevice || !m_pDevice->conn())
        return;
    DeviceObjectServices::shell().sendHumanFaceParam(m_pDevice, text.constData(), text.size());
}

void BvPicOperateObj::ParseJsonData(const QByteArray &text)
{
    const PlaybackPictures::PageReply r = PlaybackPictures::readPageReply(text);
    if (!r.parsed)
        return;
    // An unparsable reply keeps the previous page, while a parsed one reporting failure empties
    // it, keeps the old total and emits nothing.
    m_pictures.clear();
    if (!r.ok)
        return;
    m_total = r.count;
    emit updatePicPageCountReq(m_total);
    m_pictures = r.pictures;
    emit updatePlayBackPicForPageReq();
}

void BvPicOperateObj::customEvent(QEvent *event)
{
    if (int(event->type()) != DevEvent::FaceParam)
        return;
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    // The raw buffer is preferred when it has a positive length, which bounds the copy; otherwise
    // the event's text is used.
    if (e)
        ParseJsonData(e->m_data && e->m_len > 0 ? QByteArray(e->m_data, e->m_len) : e->m_text.toUtf8());
}
