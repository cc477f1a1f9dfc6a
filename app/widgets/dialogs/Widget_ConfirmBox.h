#pragma once
// The yes/cancel question asked before deleting, closing or restarting something.
// Results through doneRequest: 0 yes, -1 cancel. Escape and the frame's close button
// also end with -1 (Dialog_Base), so only a deliberate yes gives 0.
#include "widgets/dialogs/Widget_DialogBase.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Widget_ConfirmBox : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int Yes = 0;
    static constexpr int Cancel = -1;

    explicit Widget_ConfirmBox(const QString &message, QWidget *parent = nullptr,
                               bool withCheckBox = false, const QString &checkBoxText = QString());

    bool isChecked() const;
    void hideCancelBtn();

    QLabel *messageLabel() const { return m_msg; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }
    QCheckBox *checkBox() const { return m_check; }

private slots:
    void yesRequest();
    void cancelRequest();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_msg = nullptr;
    QCheckBox *m_check = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
};
