#pragma once
// The live fish-eye window of one channel: its own main stream in a large video area, the mode
// picker beside it (mount and display combination, sent to the stream's dewarping), the mouse
// on the video handed to the dewarping (drag, wheel, double clicks) and the stream's sound.
// A device reached through the relay ends the stream after kRelayLimitMs.
//
// The device object is reached through the channel's device at every use, never kept: a logout
// destroys it, and then stops this window's stream, leaving the window open without video.
// GUI thread only; the device calls return at once.
#include "videowindow/LiveFisheyeWindow.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"

#include <QByteArray>
#include <QPoint>
#include <QPointer>

class DeviceIteminfo;
class PTZControlWidget;
class QAbstractButton;
class QFrame;
class QLabel;
class QTimer;
class SSToolButton;
class VideoScreen;
class bvChannelData;
class devBase;

class FisheyeWidget : public LiveFisheyeWindow
{
    Q_OBJECT
public:
    static constexpr int kRelayLimitMs = 300000;

    FisheyeWidget(bvChannelData *channel, QWidget *parent = nullptr);
    ~FisheyeWidget() override;

    void startPreview();
    void stopPreview() override;
    void getBtnStatus(btnStatus_s &status) const override;
    void setBtnStatus(const btnStatus_s &status) override;

    bool hasStream() const { return m_previewHandle != nullptr; }
    bool isSoundOn() const { return m_soundOn; }
    QString soundPicture() const { return m_soundPicture; }
    BvFisheyeModeWidget *picker() const { return m_pFisheyeWidget; }
    VideoScreen *videoArea() const { return m_pVideoWidget; }
    SSToolButton *soundButton() const { return m_pBtnSound; }
    QLabel *infoLabel() const { return m_pLabInfo; }
    PTZControlWidget *ptzPanel() const { return m_pPtzWidget; }
    QTimer *relayTimer() const { return m_stopTimer; }
    // The device's answer to the last mode, mouse or PTZ request (what reached the dewarping).
    int lastAnswer() const { return m_lastAnswer; }
    // The texts of the mouse and PTZ requests, as sent.
    static QByteArray mouseRequest(int type, Qt::MouseButton button, QPoint pos, QSize area, int delta);
    static QByteArray ptzRequest(int type, bool start, int speed);
    // The limit of a relayed stream, in ms (tests shorten it).
    static int &relayLimitMs();

public slots:
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);
    void openOrCloseSound();
    void ptzNormalRes(int Type, bool flag, int Speed);
    // The relayed stream's time is up: the user is told, sound and stream stop.
    void relayStop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    void Init();
    void createConncet();
    devBase *liveDev() const;
    void onDeviceLogout();
    void setSoundPicture(const QString &picture);
    QList<QAbstractButton *> group(int index) const;

    QPointer<bvChannelData> m_channel;
    QPointer<DeviceIteminfo> m_device;
    void *m_previewHandle = nullptr;
    QPoint m_curPos;
    bool m_soundOn = false;
    int m_lastAnswer = 0;
    QTimer *m_stopTimer = nullptr;
    QString m_soundPicture;

    QFrame *m_frame = nullptr;
    PTZControlWidget *m_pPtzWidget = nullptr;
    BvFisheyeModeWidget *m_pFisheyeWidget = nullptr;
    VideoScreen *m_pVideoWidget = nullptr;
    QLabel *m_pLabInfo = nullptr;
    SSToolButton *m_pBtnSound = nullptr;
};
