// The device object's downloads and talks: device sessions registered before they start, so
// that their first reports are delivered, and taken out of the registry before they stop.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/qt_dispatch.h"
#include "sdkwrapper/qt_dispatch_local.h"
#include "sdkwrapper/qt_dispatch_transfer.h"

void* bvDev::transferSessionStart(int type, const char* json, _Session_Context_* key)
{
    switch (type) {
    case DevEvent::DownloadByFile:
        return qt_start_download_by_file(m_vendor, m_devHandle, json, &bvDev::sessionCallback, key);
    case DevEvent::DownloadByTime:
        return qt_start_download_by_time(m_vendor, m_devHandle, json, &bvDev::sessionCallback, key);
    case DevEvent::TalkToDevice:
        return qt_start_talk_to_device(m_vendor, m_devHandle, json, &bvDev::sessionCallback, key);
    case DevEvent::TalkToChannel:
        return qt_start_talk_to_channel(m_vendor, m_devHandle, json, &bvDev::sessionCallback, key);
    default:
        return nullptr;
    }
}

void* bvDev::startDownloadByFile(const _Stream_Params_& params)
{
    return sessionCreate(DevEvent::DownloadByFile, params.json, params.owner, params.user);
}

void* bvDev::startDownloadByTime(const _Stream_Params_& params)
{
    return sessionCreate(DevEvent::DownloadByTime, params.json, params.owner, params.user);
}

void bvDev::stopDownload(void* session) { sessionStop(session, &qt_stop_download); }

void* bvDev::startTalkToDev(const _Stream_Params_& params)
{
    return sessionCreate(DevEvent::TalkToDevice, params.json, params.owner, params.user);
}

void* bvDev::startTalkToCh(const _Stream_Params_& params)
{
    return sessionCreate(DevEvent::TalkToChannel, params.json, params.owner, params.user);
}

void bvDev::stopTalk(void* session) { sessionStop(session, &qt_stop_talk); }

QList<int> bvDev::uploadPictureFromMemory(void* session, const QList<QByteArray>& pngs)
{
    QList<int> ids;
    if (!isSessionExist(session))
        return ids;
    for (const QByteArray& png : pngs) {
        const int id = png.isEmpty() ? 0 : qt_upload_picture_from_memory(m_vendor, session, png.constData(), png.size());
        ids << (id > 0 ? id : 0);
    }
    return ids;
}

int bvDev::deletePicture(void* session, int picture)
{
    if (picture <= 0 || !isSessionExist(session))
        return -1;
    return qt_delete_picture(m_vendor, session, picture);
}

int bvDev::drawPicture(void* session, int picture, const bv_rect* rect, float alpha)
{
    return qt_draw_picture(m_vendor, session, picture, rect, alpha);
}

void* bvDev::startConvertFile(const char* json, bv_status_callback callback, void* user)
{
    return qt_start_convert_file(m_vendor, json, callback, user);
}

int bvDev::stopConvertFile(void* session) { return qt_stop_convert_file(m_vendor, session); }

void* bvDev::startp2pTunnel(const _Tunnel_Params_& params)
{
    _Session_Context_* key = registerContext(params.type, params.owner, params.user);
    return finishRegistration(key, qt_start_p2p_tunnel(m_vendor, params.json, &bvDev::linkp2pcallback, key));
}

int bvDev::stopp2pTunnel(void* session)
{
    if (!isSessionExist(session))
        return 0;
    std::unique_ptr<bvSessionContext> ctx(static_cast<bvSessionContext*>(sessionDestroy(session)));
    return qt_stop_p2p_tunnel(m_vendor, session);
}
