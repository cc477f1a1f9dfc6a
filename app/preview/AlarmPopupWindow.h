#pragma once
// The alarm popup's frame (title 683, not counted among the open dialogs) around its video grid,
// and each shown channel's time: 30005 ms from the alarm that first showed it (60000 ms in the
// edition with flag 33); later alarms do not extend it. The frame is shown without taking the
// focus and hides when its last channel stops; closing it stops every channel. No popup opens
// while a counted dialog is open. GUI thread.
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class AlarmVideoScreen;
class Dialog_Base;
class QTimer;
class bvChannelData;

class AlarmPopupWindow : public QObject
{
    Q_OBJECT
public:
    explicit AlarmPopupWindow(QObject *parent = nullptr);
    ~AlarmPopupWindow() override;

    void setShowTimeMs(int ms) { m_showMs = ms; }
    void processAlarmPopup(bvChannelData *channel, int kind, const QDateTime &time);
    // A channel or device goes (modify false) or changes: its cells let it go.
    void closeChannel(bvChannelData *channel, bool modify);
    AlarmVideoScreen *screen() const { return m_screen; }
    Dialog_Base *frame() const { return m_frame; }
    bool isShown() const;

private:
    void onTimeout(bvChannelData *channel);

    Dialog_Base *m_frame = nullptr;
    AlarmVideoScreen *m_screen = nullptr;
    std::map<bvChannelData *, std::unique_ptr<QTimer>> m_timers;
    int m_showMs = 0;  // 0: by edition
};
