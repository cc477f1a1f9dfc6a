/*
 * Builds a row of tool buttons from a spec table and hands them to a control strip that floats
 * along the bottom of a video window. The strip is a child of that window, not of the bar, so it
 * can move between windows and may be destroyed before the bar. Clicks come back to the bar as the
 * button's index in the table, and the strip's update signal makes the bar refresh its buttons.
 */
#include "videowindow/PlaybackWindowBar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"

namespace {

constexpr const char *kRecordPicture = "playback/Controlbar_record";
constexpr const char *kRecordingPicture = "playback/Controlbar_recording";

void barSetPicture(SSToolButton *b, const QString &name, int states)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, 32, states, 0);
}

}  // namespace

PlaybackWindowBar::PlaybackWindowBar(QWidget *parent, const ButtonSpec *specs, int count, int recordButton)
    : QWidget(parent), m_recordButton(recordButton)
{
    QList<SSToolButton *> list;
    for (int i = 0; i < count; ++i) {
        auto *b = new SSToolButton(nullptr);
        b->setObjectName(QStringLiteral("previewCtrBtn"));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(LoadStringFromID(specs[i].tooltip));
        b->setCheckable(specs[i].checkable);
        barSetPicture(b, QString::fromLatin1(specs[i].picture), specs[i].states);
        // Only a hide: showing a button before the strip takes it would open it as a window.
        if (!specs[i].visible)
            b->setVisible(false);
        m_buttons.append(b);
        list.append(b);
    }
    // Remembers the picture on show so that setRecordPicture can tell whether a change is needed.
    if (button(m_recordButton))
        m_recordPicture = QString::fromLatin1(specs[m_recordButton].picture);
    m_strip = new Widget_Video_Controlbar(parent, list, true);
    m_strip->setObjectName(QStringLiteral("previewControlBar"));
    m_strip->hide();
    for (int i = 0; i < count; ++i)
        connect(m_buttons[i], &QToolButton::clicked, this, [this, i] { onButton(i); });
    connect(m_strip, &Widget_Video_Controlbar::updateBtnStatus, this, [this] { refreshButtons(); });
    // The strip dies with the window holding it; clearing the pointer keeps the destructor from
    // deleting it twice and lets the methods below return early.
    connect(m_strip, &QObject::destroyed, this, [this] { m_strip = nullptr; });
}

// The strip lives in the window it was last placed into; it goes with the bar.
PlaybackWindowBar::~PlaybackWindowBar() { delete m_strip; }

void PlaybackWindowBar::placeStrip(QWidget *w)
{
    if (!w || !m_strip)
        return;
    // Read before the move, because setParent itself hides a widget and the earlier state would be
    // lost.
    const bool wasHidden = m_strip->isHidden();
    if (m_strip->parentWidget() != w)
        m_strip->setParent(w);
    if (wasHidden)
        m_strip->hide();
    // Leaves one pixel free at the left, right and bottom: in a window 400 wide the strip is 398
    // wide and starts at x 1.
    m_strip->setFixedWidth(w->width() - 2);
    m_strip->move(1, w->height() - m_strip->height() - 1);
}

bool PlaybackWindowBar::hideStrip()
{
    // True is returned only when this call really hid the strip.
    if (!m_strip || m_strip->isHidden())
        return false;
    m_strip->hide();
    // An open menu of the strip is closed along with it.
    if (m_strip->isShowMenu())
        m_strip->setMenuHide();
    return true;
}

void PlaybackWindowBar::showStrip()
{
    if (!m_strip)
        return;
    m_strip->show();
    // Brings the strip above its sibling widgets, which could otherwise cover it.
    m_strip->raise();
}

void PlaybackWindowBar::setRecordPicture(bool recording)
{
    SSToolButton *b = button(m_recordButton);
    const QString name = QString::fromLatin1(recording ? kRecordingPicture : kRecordPicture);
    // Repeated calls with the same state stop here, so the picture is loaded only on a change.
    if (!b || name == m_recordPicture)
        return;
    m_recordPicture = name;
    barSetPicture(b, name, 6);
}

// A missing channel or device counts as unable to zoom.
bool PlaybackWindowBar::channelZooms(bvChannelData *ch)
{
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    return dev && dev->isSupportVideoZoom();
}
