#pragma once
// What the scene tests share: the last toast shown, and JSON written inline.
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace scene_test {

inline QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

inline QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

}  // namespace scene_test
