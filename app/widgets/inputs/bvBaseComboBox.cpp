#include "widgets/inputs/bvBaseComboBox.h"

#include <QLineEdit>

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
    }
    // Below the form height of 35 those margins leave the text a sliver of a few pixels.
    setMinimumHeight(35);
}

void bvBaseComboBox::setReadAndWrite()
{
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(false);
}
