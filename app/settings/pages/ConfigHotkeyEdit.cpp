/*
 * Turns a key press into an index of the shared key list, shows that key's name and signals the
 * index with the row.
 */
#include "settings/pages/ConfigHotkeyEdit.h"

#include "settings/pages/HotkeyItemModel.h"

#include <QKeyEvent>

ConfigHotkeyEdit::ConfigHotkeyEdit(int row, QWidget *parent) : QLineEdit(parent), m_row(row) {}

int ConfigHotkeyEdit::hotIndexFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag says nothing about the chord the user meant.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // F1 to F12 take indexes 0 to 11 and the letters follow: control with C gives 12 + 2 = 14, F5
    // gives 4.
    if (key >= Qt::Key_A && key <= Qt::Key_Z && held == Qt::ControlModifier)
        return 12 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}

void ConfigHotkeyEdit::keyPressEvent(QKeyEvent *event)
{
    const int index = hotIndexFor(event->key(), event->modifiers());
    event->accept();
    // The list may be shorter than the computed index.
    if (index < 0 || index >= HotkeyItemModel::m_KeyList.size())
        return;
    setText(HotkeyItemModel::m_KeyList.at(index));
    emit ModifyHot(m_row, index);
}
