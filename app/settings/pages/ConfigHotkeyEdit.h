#pragma once
// Captures one hot key for a row of the hot-key table: command (control) with a letter alone,
// or F1 to F12 with any modifiers. Every other key press is swallowed.
#include <QLineEdit>

class ConfigHotkeyEdit : public QLineEdit
{
    Q_OBJECT
public:
    ConfigHotkeyEdit(int row, QWidget *parent = nullptr);

    // The key index of a key press, or -1 when the press names no hot key.
    static int hotIndexFor(int key, Qt::KeyboardModifiers modifiers);

signals:
    void ModifyHot(int Row, int HotIndex);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_row;
};
