#pragma once
// The group-name dialog content: a name field with OK and Cancel. OK refuses an empty name
// (text 621) and a name equal to one of the given names (text 622, case-sensitive) with a
// tool tip at the field; otherwise it ends the dialog with 1. Cancel ends it with -1.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QStringList>

class QLineEdit;
class QPushButton;

class bvGroupNameDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvGroupNameDialog(const QStringList &names, QWidget *parent = nullptr);

    void setGroupName(const QString &name, const QString &okText, bool = false);
    void setDefaultFouce();
    QString getGroupName() const;
    // The refusal shown by the last OK (0 when it was accepted).
    int lastRefusal() const { return m_refusal; }
    QLineEdit *nameEdit() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void onOk();

private:
    QStringList m_names;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    int m_refusal = 0;
};
