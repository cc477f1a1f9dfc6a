#pragma once
// Asks for the name of a new custom layout: 1 to 4 characters, not taken by a stored layout
// (exact, case-sensitive). Ends with 1 on a good name, -1 on cancel.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

class BvAddCustomLayout : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 4;

    explicit BvAddCustomLayout(QWidget *parent = nullptr);

    QString getName() const;
    QLineEdit *nameEdit() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The text of the last refusal shown beside the name field (empty before any).
    QString lastRefusal() const { return m_refusal; }

private slots:
    void onTextChanged(const QString &text);
    void onOk();
    void onCancel();

private:
    void refuse(const QString &text);

    QLabel *m_label = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_refusal;
};
