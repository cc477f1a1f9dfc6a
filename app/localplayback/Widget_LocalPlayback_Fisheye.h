#pragma once
// The fish-eye page of local playback: shown in place of the window grid, it plays the selected
// window's channel, files and play time in a window of its own, dewarped in the combination
// chosen in the mode picker, with its own play controls and one-row time bar. Its fish-eye
// button leads back: it reports the time its window stood at (setCurTime) and then asks for
// the grid (restoreRequest). GUI thread only.
#include "localplayback/Widget_LocalPlayback_Video.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QString>

class BvFisheyeModeWidget;
class QFrame;
class QLabel;
class SSToolButton;
class Widget_Playback_TimeCtrl;

class Widget_LocalPlayback_Fisheye : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback_Fisheye(QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Fisheye() override;

    // Opens the page on a window of the grid, which hands its play time over and stops.
    void SetCurPlayVideoInfo(Widget_LocalPlayback_Video *source);
    void setPlayOrPauseState(unsigned char playing);
    void updateSpeed(unsigned code);
    static QString speedPictureName(unsigned code);

    int fisheyeMode() const { return m_fisheyeMode; }
    Widget_LocalPlayback_Video *video() const { return m_pVideo; }
    Widget_Playback_TimeCtrl *timeCtrl() const { return m_pTimeCtrl; }
    BvFisheyeModeWidget *picker() const { return m_pPicker; }
    SSToolButton *button(const char *objectName) const;
    // The theme picture each button shows now, for what a user sees.
    QString playPicture() const { return m_playPicture; }
    QString soundPicture() const { return m_soundPicture; }
    QString recordPicture() const { return m_recordPicture; }
    QString speedPicture() const { return m_speedPicture; }

public slots:
    void playOrPause();

signals:
    void restoreRequest();
    void setCurTime(QString curTime);

private:
    SSToolButton *makeButton(const char *name, int tip, const QString &picture, int iconWidth = 30);
    void setPicture(SSToolButton *b, const QString &picture, QString *shown);
    void onStop();
    void onSlower();
    void onFaster();
    void onSingle();
    void onSound();
    void onRecord();
    void leave();

    int m_fisheyeMode = 0;
    BvLocalIndexObject m_slot;
    BvFisheyeModeWidget *m_pPicker = nullptr;
    QWidget *m_pPtzPlace = nullptr;
    Widget_LocalPlayback_Video *m_pVideo = nullptr;
    QFrame *m_pControlBar = nullptr;
    Widget_Playback_TimeCtrl *m_pTimeCtrl = nullptr;
    QLabel *m_pSpeedLabel = nullptr;
    SSToolButton *m_downloadBtn = nullptr, *m_clipVideoBtn = nullptr, *m_slowBtn = nullptr, *m_playBtn = nullptr,
                 *m_pauseBtn = nullptr, *m_stopBtn = nullptr, *m_fastBtn = nullptr, *m_singleBtn = nullptr,
                 *m_pBtnPlayControl = nullptr, *m_fisheyeBtn = nullptr, *m_soundBtn = nullptr,
                 *m_captureBtn = nullptr, *m_recordBtn = nullptr, *m_zoomBtn = nullptr;
    QString m_playPicture, m_soundPicture, m_recordPicture, m_speedPicture;
};
