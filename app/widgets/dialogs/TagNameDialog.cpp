#include "widgets/dialogs/TagNameDialog.h"

#include "base/XmlLanguage.h"
#include "widgets/dialogs/BvTagWidget.h"
#include "widgets/dialogs/Dialog_Base.h"

bool askTagName(const QString &channel, const QString &time, QString *name)
{
    auto *content = new BvTagWidget;
    content->SetInitChnNameTime(channel, time, QStringLiteral("Tag"));
    Dialog_Base frame(content, LoadStringFromID(1831));
    frame.activateWindow();
    frame.raise();
    if (frame.exec() != 0)
        return false;
    *name = content->getTagName();
    return true;
}
