#pragma once
// The text of the toast shown last.
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QLabel>

inline QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}
