#pragma once
// The topology view's settings popup: the display level (1 to 10, kept under "switch/level"),
// shown at the view's settings button and confirmed with OK. The two upstream bandwidth alarm
// rows of the form are built hidden: nothing reads them.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QPushButton;
class QSlider;

class bvSwitchConfig : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kDefaultLevel = 7;

    explicit bvSwitchConfig(QWidget *parent = nullptr);

    // The confirmed display level.
    int level() const { return m_nLevel; }
    // Puts the confirmed level back into the slider (an unconfirmed move is forgotten).
    void InitStatus();
    QSlider *levelSlider() const { return m_pSliderLevel; }
    QPushButton *okButton() const { return m_pBtnOK; }

signals:
    void setConfirmlevel();

public slots:
    void LevelNumChange(int index);
    void OneAlarmChange(int value);
    void TwoAlarmChange(int value);
    void OnOKClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Init();
    void CreateConnect();

    int m_nLevel = kDefaultLevel;
    QLabel *m_pLabSetLevel = nullptr;
    QSlider *m_pSliderLevel = nullptr;
    QLabel *m_pLabLevelNum = nullptr;
    QLabel *m_pLabOneLevel = nullptr;
    QSlider *m_pSliderOne = nullptr;
    QLabel *m_pLabOneLevelNum = nullptr;
    QLabel *m_pLabTwoLevel = nullptr;
    QSlider *m_pSliderTwo = nullptr;
    QLabel *m_pLabTwoLevelNum = nullptr;
    QPushButton *m_pBtnOK = nullptr;
};
