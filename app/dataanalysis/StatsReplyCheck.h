#pragma once
// What every statistics tab does first with a device's reply: no answer or an empty one shows
// text 1515, a refusal text 1517, and neither is read further. And before a search: whether a
// request can reach the device at all.
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QJsonObject>

namespace dataanalysis {

inline bool replyFailed(int result, const QJsonObject &reply)
{
    if (result == 1 || reply.isEmpty()) {
        Msg() << LoadStringFromID(1515);
        return true;
    }
    if (result == 2) {
        Msg() << LoadStringFromID(1517);
        return true;
    }
    return false;
}

// A request to a device that is offline or has no HTTP API never leaves (the HTTP client drops
// it), so no reply would close the waiting dialog: the search says why instead. No device
// chosen shows 626, offline 1901, no HTTP API 1637, no HTTP client 1515.
inline bool canAsk(DeviceIteminfo *device)
{
    int text = 0;
    if (!device)
        text = 626;
    else if (!device->isOnlineDev())
        text = 1901;
    else if (device->m_IsHttps == 2)
        text = 1637;
    else if (!device->http())
        text = 1515;
    if (text)
        Msg() << LoadStringFromID(text);
    return text == 0;
}

}  // namespace dataanalysis
