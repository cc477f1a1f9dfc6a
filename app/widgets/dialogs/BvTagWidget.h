#pragma once
// The add-tag dialog content: the channel and the moment of the tag, and its name (at most 20
// characters). Save with a name ends the dialog with 0, Cancel with -1; Save without a name
// says so and keeps the dialog open.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

class BvTagWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 20;

    explicit BvTagWidget(QWidget *parent = nullptr);

    void SetInitChnNameTime(QString channelName, QString timeText, QString defaultTagName);
    QString getTagName() const;

    QLineEdit *nameEdit() const { return m_pLineEdit; }
    QPushButton *saveButton() const { return m_pbtnok; }
    QPushButton *cancelButton() const { return m_pbtnCancel; }

private:
    void onSave();

    QLabel *lab_ChaName = nullptr;
    QLabel *lab_Time = nullptr;
    QLineEdit *m_pLineEdit = nullptr;
    QPushButton *m_pbtnok = nullptr;
    QPushButton *m_pbtnCancel = nullptr;
};
