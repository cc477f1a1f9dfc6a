#pragma once
// Asks for a new name of a switch node: OK refuses an empty name and keeps the dialog open; the
// name is taken as typed.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QString>

class QLabel;
class QPushButton;
class bvBaseLineEdit;

class bvModifyName : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvModifyName(QWidget *parent = nullptr);

    // An empty name changes nothing.
    void setName(const QString &name);
    QString getName() const { return m_name; }
    bvBaseLineEdit *lineEdit() const { return m_pLineName; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }

public slots:
    void onOkclicked();
    void onCancelclicked();

private:
    QString m_name;
    QLabel *m_pLabNameN = nullptr;
    bvBaseLineEdit *m_pLineName = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
