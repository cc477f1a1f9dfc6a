#pragma once
// Asks for a password again before a protected action. With an expected password the
// result is 1 on a match (the dialog stays open on a mismatch); without one the result is
// 1 with a TypedTextResult holding what was typed (the opener owns it); cancel is -1.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TypedTextResult : public QObject
{
    Q_OBJECT
public:
    explicit TypedTextResult(const QString &text, QObject *parent = nullptr)
        : QObject(parent), m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

class CheckCurrentPassword : public Widget_DialogBase
{
    Q_OBJECT
public:
    CheckCurrentPassword(QWidget *parent, QString expectedPassword);
    ~CheckCurrentPassword() override;

    void SetMaxLength(int length);
    int maxLength() const { return m_maxLength; }

    // The content size on a screen whose height is a multiple of 1080 above 1080.
    static QSize scaledSize(const QSize &content, const QSize &screen);

    QLineEdit *passwordField() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private slots:
    void OnBtnOkClicked();
    void OnBtnCancelClicked();

private:
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_maxLength = 0;
    QString m_expected;
};
