#pragma once
// The level bar of the video pages: a switch button, a slider and the value. It shows and
// reports; its owner turns SoundControlReq/setVolumeReq into stream or device requests.
// Kinds: 0 sound, 1 light, 2 buzzer.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSlider;
class SSToolButton;

class BvVolumeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvVolumeWidget(QWidget *parent = nullptr);

    void init(int kind);
    void setStatus(bool barStyle);
    void setBtnStatus(bool on);
    void Reset(bool on, int value, int minimum, int maximum);
    void recvHttpAlarmInfo(bool on, int value);
    void closeSound();

    bool isOn() const { return m_bSoundOn; }
    int kind() const { return m_nKind; }
    int volume() const { return m_nVolume; }
    SSToolButton *button() const { return m_btnSound; }
    QSlider *slider() const { return m_sldVolume; }
    QLabel *valueLabel() const { return m_LabValue; }
    // The picture the button shows now (an icon path, or the strip in the bar style).
    QString shownPicture() const { return m_shownPicture; }

signals:
    void setVolumeReq(int volume);
    void SoundControlReq(bool on);

public slots:
    void openOrCloseSound();
    void valueChangedResp(int value);

private:
    void showLook(bool on);

    QHBoxLayout *m_layout = nullptr;
    SSToolButton *m_btnSound = nullptr;
    QSlider *m_sldVolume = nullptr;
    QLabel *m_LabValue = nullptr;
    int m_nKind = 0;
    bool m_bSoundOn = false;
    bool m_bBarStyle = false;
    int m_nVolume = 25;
    QString m_strOnIcon = QStringLiteral("preview/soundOn");
    QString m_strOffIcon = QStringLiteral("preview/soundOff");
    QString m_shownPicture;
};
