#pragma once
// Toasts of the switch settings: a refusal or an error is drawn as a failure, never with the
// success mark.
#include "widgets/messages/Model_MsgHelper.h"

inline void switchFailureToast(const QString &text)
{
    if (!text.isEmpty())
        Msg().Popup(text, 0, false, false, 3000, false);
}
