#pragma once
// The rename dialog of one device channel: its name and whether the trees show it as a fixed
// or a dome camera (Reserve2 0 or 1). Saving renames it in the tree, writes its row, logs the
// change and, for a channel its device can take a name for now, renames it on the device too.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QPushButton;
class QRadioButton;
class bvBaseLineEdit;
class bvChannelData;

class widget_channel_modify : public Widget_DialogBase
{
    Q_OBJECT
public:
    widget_channel_modify(bvChannelData *channel, QWidget *parent = nullptr);

    bvBaseLineEdit *nameEdit() const { return m_plinedit; }
    QRadioButton *gunButton() const { return m_radiogun; }
    QRadioButton *ballButton() const { return m_radioball; }
    QPushButton *saveButton() const { return m_btnSave; }
    // The text of the last refusal shown at the name field (578 empty, 579 taken), 0 when none.
    int lastRefusal() const { return m_refusal; }

public slots:
    void onSave();

private:
    void refuse(int textId);

    bvChannelData *m_channel = nullptr;
    bvBaseLineEdit *m_plinedit = nullptr;
    QRadioButton *m_radiogun = nullptr;
    QRadioButton *m_radioball = nullptr;
    QPushButton *m_btnSave = nullptr;
    int m_refusal = 0;
};
