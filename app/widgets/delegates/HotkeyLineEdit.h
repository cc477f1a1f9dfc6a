#pragma once
// The editor of a hot-key cell: it captures one key press (F1 to F12, or Command with a
// letter) and reports the key's number in the list of assignable keys; typing changes nothing.
#include <QLineEdit>
#include <QStringList>

class HotkeyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    HotkeyLineEdit(int row, QWidget *parent = nullptr);

    int row() const { return m_row; }

    // The 38 assignable keys: "F1" to "F12" (0 to 11), then "command+A" to "command+Z".
    static QStringList assignableKeys();
    // The number of the key, or -1 when it cannot be assigned.
    static int keyIndex(int key, Qt::KeyboardModifiers modifiers);

signals:
    void ModifyHot(int Row, int HotIndex);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_row;
};
