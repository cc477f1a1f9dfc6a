/*
 * Runs a content widget in a modal frame and unparents it afterwards if it still exists, so the
 * frame's destructor cannot delete it.
 */
#include "aialarm/AlarmDialogs.h"

#include "widgets/dialogs/Dialog_Base.h"

#include <QPointer>

namespace aialarm {

int runFramed(QWidget *content, const QString &title, QWidget *parent)
{
    QPointer<QWidget> keep(content);
    Dialog_Base frame(content, title, parent, true, 0);
    const int result = frame.exec();
    if (keep)
        keep->setParent(nullptr);
    return result;
}

}  // namespace aialarm
