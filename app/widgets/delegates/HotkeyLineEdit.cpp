#include "widgets/delegates/HotkeyLineEdit.h"

#include <QKeyEvent>

HotkeyLineEdit::HotkeyLineEdit(int row, QWidget *parent) : QLineEdit(parent), m_row(row) {}

// The one list of assignable keys: the hot-key table model fills its m_KeyList from it, since the
// kit lies below the settings pages and cannot read theirs.
QStringList HotkeyLineEdit::assignableKeys()
{
    QStringList keys;
    for (int i = 1; i <= 12; ++i)
        keys << QStringLiteral("F%1").arg(i);
    for (char c = 'A'; c <= 'Z'; ++c)
        keys << QStringLiteral("command+%1").arg(QLatin1Char(c));
    return keys;
}

int HotkeyLineEdit::keyIndex(int key, Qt::KeyboardModifiers modifiers)
{
    // The Command key of the original platform arrives as the control modifier.
    if (key >= Qt::Key_A && key <= Qt::Key_Z && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier)
        return key - 53;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}

void HotkeyLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int index = keyIndex(event->key(), event->modifiers());
    if (index < 0)
        return;
    setText(assignableKeys().value(index));
    emit ModifyHot(m_row, index);
}
