#pragma once
// Asks for a name that is not empty and equals none of the names given (exact comparison):
// the tour list's new and renamed tours. Result 1 with the name, -1 on cancel.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QStringList>

class QLabel;
class QToolButton;
class bvBaseLineEdit;

class BvModifyNameDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit BvModifyNameDialog(Widget_DialogBase *parent = nullptr);

    // The names the new one may not equal, and the text the edit starts with.
    void setNameList(const QList<QString> &names, const QString &name);
    // As typed: blanks count as part of the name.
    QString getName() const;

    bvBaseLineEdit *nameEdit() const { return m_pEditName; }
    QToolButton *okButton() const { return m_pBtnOK; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }

private:
    void onOk();

    QLabel *m_pLabName = nullptr;
    bvBaseLineEdit *m_pEditName = nullptr;
    QToolButton *m_pBtnOK = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
    QStringList m_names;
};
