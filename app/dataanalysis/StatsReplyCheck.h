#pragma once
// What every statistics tab does first with a device's reply: no answer or an empty one shows
// text 1515, a refusal text 1517, and neither is read further.
#include "base/XmlLanguage.h"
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

}  // namespace dataanalysis
