#pragma once
// A refusal or failure of the e-map told as a toast with the failure mark (never the success one).
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

namespace EmapMessage {
inline void refuse(const QString &text)
{
    Msg().setMsg(text, 0, false);
}
inline void refuse(int textId)
{
    refuse(LoadStringFromID(textId));
}
}  // namespace EmapMessage
