#pragma once
// The alarm bar: the title bar of the main window's "alarm" dock. It carries the alarm centre's
// switches (alarm list, clear, sound, popup, auto-hide, maximise, hide, restore) and tells the
// main window what to do; the geometry is the main window's. The sound and popup switches
// persist in the settings; hidden, auto-hide and tab mode do not.
#include <QFrame>

class QPushButton;
class QToolButton;
class SSToolButton;

class Widget_StatusBar : public QFrame
{
    Q_OBJECT
public:
    Widget_StatusBar(bool autoHide, bool hide, QWidget *parent = nullptr);

    bool isHide() const { return m_hidden; }
    bool isAutoHide() const { return m_autoHide; }
    bool isSoundOn() const { return m_soundOn; }
    bool isPopupOn() const { return m_popupOn; }
    SSToolButton *popupButton() const { return m_popupBtn; }
    bool isTabMode() const { return m_tabMode; }
    void setTabMode(bool on) { m_tabMode = on; }
    void setButtonVisiable(bool visible);
    void setPopVisiable(bool visible);

signals:
    void AlarmClicked();
    void EventClicked();
    void ClearClicked();
    void AutoHideClicked(bool on);
    void MaxClicked();
    void HideClicked(bool hidden);
    void AlarmSoundClicked(bool on);
    void RestoreClicked();
    void AlarmPopupClicked(bool on);

public slots:
    void setHide(bool h);
    void setAutoHide(bool h);
    void smartPalyBackResp(bool running) { m_smartPlayback = running; }
    void btnAlarmClicked();
    void btnEventClicked();
    void btnClearClicked() { emit ClearClicked(); }
    void btnAutoHideClicked();
    void btnMaxClicked();
    void btnHideClicked();
    void btnAlarmSoundClicked();
    void btnAlarmPopupClicked();

private:
    // The pop-up switch shows its state: checked, and a tool tip that says what it does now.
    void showPopupState();
    bool refused();
    static void setIcon(QToolButton *b, const char *name);

    bool m_tabMode = false;
    bool m_autoHide = false;
    bool m_hidden = true;
    bool m_soundOn = false;
    bool m_popupOn = false;
    bool m_smartPlayback = false;

    QPushButton *m_alarmBtn = nullptr;
    QPushButton *m_eventBtn = nullptr;
    QToolButton *m_clearBtn = nullptr;
    SSToolButton *m_soundBtn = nullptr;
    SSToolButton *m_popupBtn = nullptr;
    QToolButton *m_autoHideBtn = nullptr;
    QToolButton *m_maxBtn = nullptr;
    SSToolButton *m_restoreBtn = nullptr;
    QToolButton *m_hideBtn = nullptr;
};
