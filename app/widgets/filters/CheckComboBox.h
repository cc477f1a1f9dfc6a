#pragma once
// The compact summary of the record-type choice: a read-only combo box whose drop-down list
// holds four boxes (All, Normal, Alarm, Intelligent) and whose text names the checked groups.
#include "widgets/inputs/bvBaseComboBox.h"

#include <QList>

class RecordTypeListWidget;
class Widget_Playback_CheckBox;

class CheckComboBox : public bvBaseComboBox
{
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget *parent = nullptr);

    void setRecordChk(unsigned int mask, bool selector);
    unsigned int getMainRecordType(bool selector);
    void setText(const QString &text);
    QString text() const;
    unsigned int recordMask() const { return m_recordMask; }

    void showPopup() override;
    void hidePopup() override;

    Widget_Playback_CheckBox *m_pChkAll = nullptr;
    Widget_Playback_CheckBox *m_pChkNormal = nullptr;
    Widget_Playback_CheckBox *m_pChkAlarm = nullptr;
    Widget_Playback_CheckBox *m_pChkIntelligent = nullptr;

public slots:
    void recvChkAll(bool b);
    void recvChkOne(bool b);

signals:
    void chkChange(unsigned int mask);

private:
    void addBox(Widget_Playback_CheckBox *box, const QSize &hint);
    void updateAllBox();
    QString summaryText() const;
    int groupOf(const QObject *box) const;

    RecordTypeListWidget *m_list = nullptr;
    QList<Widget_Playback_CheckBox *> m_groupBoxes;  // Alarm, Intelligent, Normal
    unsigned int m_recordMask = 0xFFFFFFFFu;
};
