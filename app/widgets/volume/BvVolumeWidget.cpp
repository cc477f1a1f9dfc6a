#include "widgets/volume/BvVolumeWidget.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

BvVolumeWidget::BvVolumeWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BvVolumeWidget"));
    resize(180, 22);
    setMinimumWidth(180);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins m = m_layout->contentsMargins();
    m_layout->setContentsMargins(m.left(), 0, m.right(), 0);
    m_btnSound = new SSToolButton(this);
    m_btnSound->setCheckable(false);
    m_btnSound->setStyleSheet(QStringLiteral("border-style: flat;"));
    m_sldVolume = new QSlider(Qt::Horizontal, this);
    m_LabValue = new QLabel(this);
    m_LabValue->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_LabValue->setMinimumWidth(25);
    m_layout->addWidget(m_btnSound);
    m_layout->addWidget(m_sldVolume);
    m_layout->addWidget(m_LabValue);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);

    showLook(false);
    m_sldVolume->setRange(0, 100);
    m_sldVolume->setValue(25);
    m_sldVolume->setPageStep(1);
    m_LabValue->setText(QStringLiteral("25"));
    connect(m_btnSound, &QToolButton::clicked, this, &BvVolumeWidget::openOrCloseSound);
    connect(m_sldVolume, &QSlider::valueChanged, this, &BvVolumeWidget::valueChangedResp);
}

void BvVolumeWidget::showLook(bool on)
{
    if (m_bBarStyle) {
        const int direction = 3, step = 32, kind = 6, first = 0;
        m_shownPicture = ResFun::GetPngResUrlByName(
            on ? QStringLiteral("playback/Controlbar_volume") : QStringLiteral("playback/Controlbar_mute"), true);
        m_btnSound->setIcon(QIcon());
        m_btnSound->setBorderImage(m_shownPicture, direction, step, kind, first);
        return;
    }
    m_shownPicture = ResFun::GetPngResUrlByName(on ? m_strOnIcon : m_strOffIcon, true);
    m_btnSound->setIcon(QIcon(m_shownPicture));
}

void BvVolumeWidget::init(int kind)
{
    m_nKind = kind;
    switch (kind) {
    case 0:
        m_strOnIcon = QStringLiteral("preview/soundOn");
        m_strOffIcon = QStringLiteral("preview/soundOff");
        break;
    case 1:
        m_strOnIcon = QStringLiteral("preview/Light_on");
        m_strOffIcon = QStringLiteral("preview/Light_off");
        break;
    case 2:
        m_strOnIcon = QStringLiteral("preview/Buzzer_on");
        m_strOffIcon = QStringLiteral("preview/Buzzer_off");
        break;
    default:
        break;
    }
    showLook(false);
}

void BvVolumeWidget::setStatus(bool barStyle)
{
    m_bBarStyle = barStyle;
    if (barStyle)
        showLook(false);
}

void BvVolumeWidget::setBtnStatus(bool on)
{
    showLook(on);
    m_bSoundOn = on;
}

void BvVolumeWidget::Reset(bool on, int value, int minimum, int maximum)
{
    m_bSoundOn = on;
    showLook(on);
    {
        const QSignalBlocker block(m_sldVolume);
        m_sldVolume->setRange(minimum, maximum);
        m_sldVolume->setValue(value);
    }
    m_LabValue->setText(QString::number(value));
}

void BvVolumeWidget::recvHttpAlarmInfo(bool on, int value)
{
    m_bSoundOn = on;
    showLook(on);
    m_sldVolume->setValue(value);
}

void BvVolumeWidget::closeSound()
{
    showLook(false);
    m_bSoundOn = false;
    emit SoundControlReq(false);
}

void BvVolumeWidget::openOrCloseSound()
{
    showLook(!m_bSoundOn);
    m_bSoundOn = !m_bSoundOn;
    emit SoundControlReq(m_bSoundOn);
}

void BvVolumeWidget::valueChangedResp(int value)
{
    m_LabValue->setText(QString::number(value));
    if (m_nKind == 0) {
        if (value != 0 && !m_bSoundOn) {
            showLook(true);
            m_bSoundOn = true;
            emit SoundControlReq(true);
        } else if (value == 0 && m_bSoundOn) {
            showLook(false);
            m_bSoundOn = false;
            emit SoundControlReq(false);
        }
    }
    // Light and buzzer: a level change is a level request; the switch stays as the user
    // or the device set it.
    m_nVolume = value;
    if (m_bSoundOn)
        emit setVolumeReq(value);
}
