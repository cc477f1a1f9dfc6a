#pragma once
// The detailed record-type pop-up of the playback pages: 18 coloured type boxes in three
// groups (normal, alarm, smart), an all-box above each group and one for every type. It turns
// the checked boxes into a record-type mask for device searches and into the list of local
// record types for searches of the local record index.
#include "widgets/dialogs/Widget_DialogBase.h"
#include "widgets/filters/RecordTypeTable.h"

#include <QList>
#include <array>

class QGroupBox;
class QPushButton;
class Widget_Playback_CheckBox;

class bvRecordTYpeWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvRecordTYpeWidget(QWidget *parent = nullptr);

    unsigned int getRecordType(bool selector) const;
    void setChkState(unsigned int mask, bool selector);
    QList<int> getLocalRecordType() const;
    QList<int> getCheckState() const;
    void changeALLstate();
    void changeCheckstatus(bool checked);
    void reLoadStringFromId();

    Widget_Playback_CheckBox *typeBox(RecordTypes::Type type) const { return m_types[type]; }

    // Set by the hosting page while it shows the pop-up.
    bool m_bShown = false;

    Widget_Playback_CheckBox *m_pChkALLWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkALLNormalWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkALLAlarmWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkALLSmartWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkMANUALWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkNormalWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkMotionWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkIOWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkPIRWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkFDAttrWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkPEAAreaWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkPEALineWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkHDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkPCCWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkLPDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkAVDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkFDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkCDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkQDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkRSDWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkSoundAlarmWidget = nullptr;
    Widget_Playback_CheckBox *m_pChkVideoTampering = nullptr;

public slots:
    void UpdateNormalCheckBox(bool checked);
    void UpdateAlarmCheckBox(bool checked);
    void UpdateSmartCheckBox(bool checked);

signals:
    void pageClose();
    void chkChange(unsigned int mask, bool b = false);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void applyTexts();
    void CreateConnect();
    void updateGroup(RecordTypes::Group group);
    void checkGroup(RecordTypes::Group group, bool checked);
    Widget_Playback_CheckBox *groupAllBox(RecordTypes::Group group) const;
    static Qt::CheckState stateOfCount(int checkedCount, int total);

    std::array<Widget_Playback_CheckBox *, RecordTypes::TypeCount> m_types{};
    QGroupBox *m_NormalBox = nullptr;
    QGroupBox *m_AlarmBox = nullptr;
    QGroupBox *m_SmartBox = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
