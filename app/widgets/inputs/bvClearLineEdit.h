#pragma once
// A text field with a clear button, shown while the pointer is over a non-empty field.
#include <QLineEdit>

class QAction;

class bvClearLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit bvClearLineEdit(QWidget *parent = nullptr);

    QAction *clearAction() const { return m_pClearAction; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void onTextChanged(const QString &text);

    QAction *m_pClearAction = nullptr;
    bool m_bEmptied = false;
    bool m_bFirstChange = true;
};
