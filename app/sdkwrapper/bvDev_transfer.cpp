// The device object's downloads and talks: device sessions registered before they start, so
// that their first reports are delivered, and taken out of the registry before they stop.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"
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
