/*
 * Builds the alarm bar's buttons and turns clicks into state changes and signals for the main
 * window. The switches set their icon, then their member, and emit last, so a listener that asks
 * the bar finds the new state. Sound and popup start from the settings and are written back on
 * each click. While smart playback runs, refused() blocks the alarm, maximise and hide buttons.
 */
#include "alarm/Widget_StatusBar.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

// Dresses the button it is given, or creates a plain one when b is null. The SSToolButton members
// are made by the caller first, since this function would create the base type. A null icon leaves
// the button's icon alone.
QToolButton *toolButton(QToolButton *b, QWidget *parent, int tip, const char *icon)
{
    if (!b)
        b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("toolbutton"));
    b->setToolTip(LoadStringFromID(tip));
    b->setIconSize(QSize(20, 20));
    if (icon)
        b->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(icon), true)));
    return b;
}

}  // namespace

void Widget_StatusBar::setIcon(QToolButton *b, const char *name)
{
    b->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)));
}

Widget_StatusBar::Widget_StatusBar(bool autoHide, bool hide, QWidget *parent)
    : QFrame(parent), m_autoHide(autoHide), m_hidden(hide)
{
    setObjectName(QStringLiteral("widget_statusbar"));
    setAutoFillBackground(true);
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    BvAppSettings *settings = BvAppSettings::instance();
    // In single-device login, or without settings, both switches start off whatever was stored.
    if (!AlarmCentreHooks::singleDeviceLogin() && settings) {
        m_soundOn = settings->alarmSound.value();
        m_popupOn = settings->alarmPopup.value();
    }

    m_alarmBtn = new QPushButton(LoadStringFromID(1), this);
    m_alarmBtn->setObjectName(QStringLiteral("tablebtn"));
    m_alarmBtn->setFixedHeight(25);
    m_alarmBtn->setMinimumWidth(75);
    m_eventBtn = new QPushButton(LoadStringFromID(79), this);
    m_eventBtn->setObjectName(QStringLiteral("Event"));
    m_eventBtn->setFixedHeight(25);
    m_eventBtn->setMinimumWidth(75);
    m_eventBtn->hide();
    m_clearBtn = toolButton(nullptr, this, 38, "Alarm/AlarmDeleteAll");
    m_soundBtn = new SSToolButton(this);
    toolButton(m_soundBtn, this, 9, m_soundOn ? "Alarm/AlarmSoundOn" : "Alarm/AlarmSoundOff");
    m_popupBtn = new SSToolButton(this);
    toolButton(m_popupBtn, this, 991, m_popupOn ? "Alarm/AlarmPopupOn" : "Alarm/AlarmPopupOff");
    m_popupBtn->setCheckable(true);
    // A checked switch is marked, so its state is seen without hovering it.
    m_popupBtn->setStyleSheet(QStringLiteral("QToolButton:checked { background: rgba(0, 168, 132, 110);"
                                             " border-radius: 3px; }"));
    showPopupState();
    // Hidden until setPopVisiable(true); its state is kept up to date all the same.
    m_popupBtn->hide();
    m_autoHideBtn = toolButton(nullptr, this, 76, m_autoHide ? "Alarm/AutoHide" : "Alarm/AutoHideDisable");
    m_maxBtn = toolButton(nullptr, this, 136, "Alarm/AlarmMaxium");
    m_restoreBtn = new SSToolButton(this);
    m_restoreBtn->setToolTip(LoadStringFromID(221));
    m_restoreBtn->setStyleSheet(QStringLiteral("border-image: url(%1) 3 16 6 0;")
                                    .arg(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/restore"), true)));
    // Takes the place of the auto-hide, maximise and hide buttons when setButtonVisiable(false) is
    // called.
    m_restoreBtn->hide();
    m_hideBtn = toolButton(nullptr, this, 246, m_hidden ? "Alarm/AlarmOpen" : "Alarm/AlarmClose");

    auto *left = new QHBoxLayout;
    left->setSpacing(15);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_alarmBtn);
    left->addWidget(m_eventBtn);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(3);
    row->addLayout(left);
    row->addWidget(m_clearBtn);
    row->addWidget(m_soundBtn);
    row->addWidget(m_popupBtn);
    row->addStretch();
    row->addWidget(m_autoHideBtn);
    row->addWidget(m_maxBtn);
    row->addWidget(m_restoreBtn);
    row->addWidget(m_hideBtn);

    connect(m_alarmBtn, &QPushButton::clicked, this, &Widget_StatusBar::btnAlarmClicked);
    connect(m_eventBtn, &QPushButton::clicked, this, &Widget_StatusBar::btnEventClicked);
    connect(m_clearBtn, &QToolButton::clicked, this, &Widget_StatusBar::btnClearClicked);
    connect(m_soundBtn, &QToolButton::clicked, this, &Widget_StatusBar::btnAlarmSoundClicked);
    connect(m_popupBtn, &QToolButton::clicked, this, &Widget_StatusBar::btnAlarmPopupClicked);
    connect(m_autoHideBtn, &QToolButton::clicked, this, &Widget_StatusBar::btnAutoHideClicked);
    connect(m_maxBtn, &QToolButton::clicked, this, &Widget_StatusBar::btnMaxClicked);
    connect(m_restoreBtn, &QToolButton::clicked, this, &Widget_StatusBar::RestoreClicked);
    connect(m_hideBtn, &QToolButton::clicked, this, &Widget_StatusBar::btnHideClicked);

    // No click has happened yet, so the stored switch values are handed over here. The service
    // instance must be set before the bar is built, or this step is skipped. Later changes leave
    // the bar as signals only.
    if (settings) {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance()) {
            d->alarmSoundControl(m_soundOn);
            d->alarmPopupControl(m_popupOn);
        }
    }
}

// Returns true after telling the user why nothing happens. Callers must ask before they touch an
// icon or a member, so that a refused click leaves the bar unchanged.
bool Widget_StatusBar::refused()
{
    if (!m_smartPlayback)
        return false;
    Msg() << LoadStringFromID(1379);
    return true;
}

// The restore button is the opposite of the other three, so either it or they are shown.
void Widget_StatusBar::setButtonVisiable(bool visible)
{
    m_autoHideBtn->setVisible(visible);
    m_maxBtn->setVisible(visible);
    m_hideBtn->setVisible(visible);
    m_restoreBtn->setVisible(!visible);
}

void Widget_StatusBar::setPopVisiable(bool visible) { m_popupBtn->setVisible(visible); }

// Sets the state without asking refused() and emits even when the value has not changed, so
// listeners must cope with a repeated value.
void Widget_StatusBar::setHide(bool h)
{
    setIcon(m_hideBtn, h ? "Alarm/AlarmOpen" : "Alarm/AlarmClose");
    m_hidden = h;
    emit HideClicked(h);
}

// Acts only with auto-hide on, outside tab mode and with no smart playback running; otherwise the
// request is dropped and not remembered.
void Widget_StatusBar::setAutoHide(bool h)
{
    if (m_tabMode || !m_autoHide || m_smartPlayback)
        return;
    setHide(h);
}

// Toggles the panel outside tab mode, then reports the click. From the hidden state listeners get
// HideClicked(false) first and AlarmClicked second; in tab mode they get AlarmClicked alone.
void Widget_StatusBar::btnAlarmClicked()
{
    if (refused())
        return;
    if (!m_tabMode)
        setHide(!m_hidden);
    emit AlarmClicked();
}

void Widget_StatusBar::btnEventClicked()
{
    // Opens the panel rather than toggling it, so a second click does not close it again.
    if (!m_tabMode)
        setHide(false);
    emit EventClicked();
}

void Widget_StatusBar::btnAutoHideClicked()
{
    // The icon is picked from the old value, before the flip: with auto-hide on, the disabled icon
    // is set and the member then becomes false. Flipping first would show the opposite icon. The
    // hide, sound and popup handlers follow the same order.
    setIcon(m_autoHideBtn, m_autoHide ? "Alarm/AutoHideDisable" : "Alarm/AutoHide");
    m_autoHide = !m_autoHide;
    emit AutoHideClicked(m_autoHide);
}

void Widget_StatusBar::btnMaxClicked()
{
    if (refused())
        return;
    emit MaxClicked();
}

void Widget_StatusBar::btnHideClicked()
{
    if (refused())
        return;
    // Unlike the alarm button, this one toggles in tab mode too.
    setIcon(m_hideBtn, m_hidden ? "Alarm/AlarmClose" : "Alarm/AlarmOpen");
    m_hidden = !m_hidden;
    emit HideClicked(m_hidden);
}

void Widget_StatusBar::btnAlarmSoundClicked()
{
    setIcon(m_soundBtn, m_soundOn ? "Alarm/AlarmSoundOff" : "Alarm/AlarmSoundOn");
    m_soundOn = !m_soundOn;
    // Without settings the new value still applies, but only for the life of this bar.
    if (BvAppSettings *s = BvAppSettings::instance())
        s->alarmSound.setValue(m_soundOn);
    emit AlarmSoundClicked(m_soundOn);
}

void Widget_StatusBar::showPopupState()
{
    // A click on a checkable button has already flipped its check mark; this ties the mark back to
    // m_popupOn. setChecked() does not emit clicked(), so the click handler is not entered again.
    m_popupBtn->setChecked(m_popupOn);
    // The alarm linkage "Popup" shows nothing while the switch is off: its tool tip says so.
    m_popupBtn->setToolTip(LoadStringFromID(m_popupOn ? 9700 : 9701));
}

void Widget_StatusBar::btnAlarmPopupClicked()
{
    setIcon(m_popupBtn, m_popupOn ? "Alarm/AlarmPopupOff" : "Alarm/AlarmPopupOn");
    m_popupOn = !m_popupOn;
    // Must come after the flip, since it reads m_popupOn for both the check mark and the tool tip.
    showPopupState();
    if (BvAppSettings *s = BvAppSettings::instance())
        s->alarmPopup.setValue(m_popupOn);
    emit AlarmPopupClicked(m_popupOn);
}
