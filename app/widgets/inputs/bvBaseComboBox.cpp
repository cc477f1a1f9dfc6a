#include "widgets/inputs/bvBaseComboBox.h"

#include <QLineEdit>

bvBaseComboBox::bvBaseComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    if (QLineEdit *edit = lineEdit()) {
        edit->setReadOnly(true);
        edit->setTextMargins(10, 10, 10, 5);
    }
}

void bvBaseComboBox::setReadAndWrite()
{
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(false);
}
