#pragma once
// A text field with a length limit that (in all editions but one) refuses selection,
// copying and pasting: the password fields of the login and password dialogs.
#include "widgets/inputs/bvBaseLineEdit.h"

class bvLineEdit : public bvBaseLineEdit
{
    Q_OBJECT
public:
    explicit bvLineEdit(QWidget *parent = nullptr);

    void SetLength(int length) { m_nMaxLength = length; }
    int length() const { return m_nMaxLength; }

signals:
    void pwdChanged(QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static bool freeEditing();
    void onTextChanged(const QString &text);

    int m_nMaxLength = 32;
};
