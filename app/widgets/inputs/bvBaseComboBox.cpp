#include "widgets/inputs/bvBaseComboBox.h"

#include <QLineEdit>
#include <QMouseEvent>

bvBaseComboBox::bvBaseComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    if (QLineEdit *edit = lineEdit()) {
        edit->setReadOnly(true);
        edit->setTextMargins(10, 10, 10, 5);
        // A chosen text longer than the box showed its end ("ce Heat Map"): the start is what
        // reads. Only while the field is read-only: typed text keeps its cursor.
        connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), edit, [edit] {
            if (edit->isReadOnly())
                edit->setCursorPosition(0);
        });
        // The field covers the box but for its arrow and takes the presses there.
        edit->installEventFilter(this);
    }
    // Below the form height of 35 those margins leave the text a sliver of a few pixels.
    setMinimumHeight(35);
}

void bvBaseComboBox::setReadAndWrite()
{
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(false);
}

bool bvBaseComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the shown text opens the list, as a press on the arrow does, while the user
    // only picks from it.
    QLineEdit *edit = lineEdit();
    if (watched == edit && edit->isReadOnly() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && isEnabled()) {
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
