/*
 * Runs a row of five buttons that moves from one playback window to the next and acts on the
 * window held in m_pCurWnd. locateControlBar() parents and places the row, hideControlbar() shows
 * or hides it, and updateControlBar() reads the window's state into buttons and cursor. Presses go
 * the other way: onButton() calls the window, and for record and zoom reads the result back.
 * Because the row lives inside a window it can be destroyed before the bar, so the placing and
 * hiding methods test m_pRow first.
 */
#include "playback/Widget_Playback_Controlbar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "playback/PlaybackEnv.h"
#include "playback/Widget_Playback_Video.h"
#include "users/BvSession.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>

namespace {

// A row's index in the table is also its Button value: m_buttons[i] is built from row i, so the
// rows must stay in the enum's order.
struct BarButtonSpec {
    int tooltip;
    const char *picture;
    int states;
    bool checkable;
    // Starting value only. Zoom and the tag buttons begin hidden, and updateBtnZoomState() and
    // updateControlBar() decide later from the device and login.
    bool visible;
};

// In row order: the order on the row and into its overflow menu.
const BarButtonSpec kBarButtons[Widget_Playback_Controlbar::ButtonCount] = {
    {30, "preview/CtrBar_snap", 6, false, true},          {207, "playback/Controlbar_record", 6, false, true},
    {318, "preview/CtrBar_zoom", 7, true, false},         {1827, "playback/DefaultAddTag", 6, false, false},
    {1828, "playback/CustomAddTag", 6, false, false},
};

void barSetPicture(SSToolButton *b, const QString &name, int states)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, 32, states, 0);
}

// An override cursor applies to the whole application, over each widget's own cursor, so it stays
// in force outside the row too.
void setOverrideCursor(const QCursor &cursor)
{
    // One override at most: the bar changes it rather than stacking another.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
}

// The hot spot is the picture's centre, (16, 16) for a 32 x 32 picture; a picture that fails to
// load gives a cross cursor instead.
QCursor barThemeCursor(const char *name)
{
    const QPixmap pic(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
    return pic.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pic, pic.width() / 2, pic.height() / 2);
}

void setArrowCursor()
{
    // One override at most: the bar changes it rather than stacking another.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    else
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

}  // namespace

Widget_Playback_Controlbar::Widget_Playback_Controlbar(QWidget *parent) : QWidget(parent)
{
    QList<SSToolButton *> list;
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new SSToolButton(nullptr);
        b->setObjectName(QStringLiteral("previewCtrBtn"));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(LoadStringFromID(kBarButtons[i].tooltip));
        b->setCheckable(kBarButtons[i].checkable);
        barSetPicture(b, QString::fromLatin1(kBarButtons[i].picture), kBarButtons[i].states);
        b->setVisible(kBarButtons[i].visible);
        m_buttons[i] = b;
        list.append(b);
    }
    // Matches the picture just set, so the first setRecordPicture(false) has nothing to reload.
    m_recordPicture = QString::fromLatin1(kBarButtons[Record].picture);
    m_pRow = new Widget_Video_Controlbar(parent, list, true);
    m_pRow->setObjectName(QStringLiteral("previewControlBar"));
    m_pRow->hide();
    for (int i = 0; i < ButtonCount; ++i) {
        const Button b = Button(i);
        connect(m_buttons[i], &QToolButton::clicked, this, [this, b] { onButton(b); });
    }
    connect(m_pRow, &Widget_Video_Controlbar::updateBtnStatus, this, &Widget_Playback_Controlbar::updateButtonStatus);
    // Qt deletes the row along with the window that parents it; clearing the pointer keeps the
    // destructor from deleting it twice.
    connect(m_pRow, &QObject::destroyed, this, [this] { m_pRow = nullptr; });
}

// The row lives in the window it was last placed into; it goes with the bar.
Widget_Playback_Controlbar::~Widget_Playback_Controlbar()
{
    delete m_pRow;
}

void Widget_Playback_Controlbar::locateControlBar(Widget_Playback_Video *w)
{
    if (!w || !m_pRow)
        return;
    // Read before setParent(), which itself makes a widget invisible; a row that was showing needs
    // show() again after moving to another window.
    const bool wasHidden = m_pRow->isHidden();
    if (m_pRow->parentWidget() != w)
        m_pRow->setParent(w);
    if (wasHidden)
        m_pRow->hide();
    // Leaves one pixel free at the left, right and bottom: in a 400 x 300 window a row 30 high is
    // 398 wide and sits at (1, 269).
    m_pRow->setFixedWidth(w->width() - 2);
    m_pRow->move(1, w->height() - m_pRow->height() - 1);
}

void Widget_Playback_Controlbar::hideControlbar(bool hide)
{
    if (!m_pRow)
        return;
    if (hide) {
        // A row already hidden returns here, so the window hears controlBarEnter(false) only when
        // this call really hides it.
        if (m_pRow->isHidden())
            return;
        m_pRow->hide();
        if (m_pRow->isShowMenu())
            m_pRow->setMenuHide();
        if (m_pCurWnd)
            m_pCurWnd->controlBarEnter(false, m_pRow->height());
        return;
    }
    if (!m_pCurWnd)
        return;
    updateControlBar(m_pCurWnd);
    m_pRow->show();
    m_pRow->raise();
    if (m_pCurWnd)
        m_pCurWnd->controlBarEnter(true, m_pRow->height());
    // Must follow updateControlBar(): on a device without zoom it puts the arrow back over the
    // cursor chosen there.
    updateBtnZoomState();
}

void Widget_Playback_Controlbar::updateControlBar(Widget_Playback_Video *w)
{
    if (!w)
        return;
    // setChecked() does not emit clicked, so this refresh never runs onButton(). Zoom mode wins
    // over shot mode when choosing the cursor.
    m_buttons[Zoom]->setChecked(w->isZoomMode());
    if (w->isZoomMode())
        setOverrideCursor(barThemeCursor("preview/zoom_mouse_icon"));
    else if (w->isShotMode())
        setOverrideCursor(barThemeCursor("preview/Cut_mouse_icon"));
    else
        setArrowCursor();
    setRecordPicture(w->isRecording());

    const bool playing = w->isPlaying();
    m_buttons[Zoom]->setEnabled(playing);
    bvChannelData *ch = w->getChannel();
    const bool mayCapture = ch && PlaybackEnv::mayCapture(ch);
    const bool mayRecord = ch && PlaybackEnv::mayRecord(ch);
    m_buttons[Capture]->setEnabled(mayCapture && playing);
    // Pausing blocks record but is not tested for capture: a window that reports both playing and
    // paused, with both rights, offers capture only.
    m_buttons[Record]->setEnabled(mayRecord && playing && !w->isPaused());

    // The tag buttons are judged on the window the bar serves, not on w.
    bool tags = BvSession::loginType != 1;
    // Without a current window, channel or device, the login type alone decides.
    if (tags && m_pCurWnd) {
        bvChannelData *cur = m_pCurWnd->getChannel();
        DeviceIteminfo *dev = cur ? cur->getDevice() : nullptr;
        if (dev && (dev->m_IsHttps == 2 || !dev->m_bSupportRecordTag))
            tags = false;
    }
    m_buttons[DefaultTag]->setVisible(tags);
    m_buttons[CustomTag]->setVisible(tags);
}

void Widget_Playback_Controlbar::updateButtonStatus()
{
    updateControlBar(m_pCurWnd);
}

void Widget_Playback_Controlbar::updateBtnZoomState()
{
    if (!m_pCurWnd)
        return;
    bvChannelData *ch = m_pCurWnd->getChannel();
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    const bool zoom = dev && dev->isSupportVideoZoom();
    m_buttons[Zoom]->setVisible(zoom);
    if (!zoom)
        setArrowCursor();
}

void Widget_Playback_Controlbar::updateRecordState(bool recording)
{
    setRecordPicture(recording);
}

// Unlike hideControlbar(true), this neither closes the row's menu nor calls the window's
// controlBarEnter().
void Widget_Playback_Controlbar::concealControlbar()
{
    if (m_pRow)
        m_pRow->hide();
}

void Widget_Playback_Controlbar::setControlbarhide()
{
    if (m_pRow && !m_pRow->isHidden())
        m_pRow->hide();
}

void Widget_Playback_Controlbar::setRecordPicture(bool recording)
{
    const QString name = QString::fromLatin1(recording ? "playback/Controlbar_recording" : "playback/Controlbar_record");
    // Repeated calls with an unchanged state stop here, without loading the picture again.
    if (name == m_recordPicture)
        return;
    m_recordPicture = name;
    barSetPicture(m_buttons[Record], name, 6);
}

// Snapshot, record and zoom select the window first; the tag buttons leave the selection alone.
void Widget_Playback_Controlbar::onButton(Button b)
{
    // The local copy keeps the whole press on one window even if m_pCurWnd changes while it is
    // handled.
    const QPointer<Widget_Playback_Video> w = m_pCurWnd;
    if (!w)
        return;
    switch (b) {
    case Capture:
        w->setSelected(true);
        w->capture();
        break;
    case Record:
        w->setSelected(true);
        w->record();
        // The picture follows what the window reports after record(), not the press itself.
        setRecordPicture(w->isRecording());
        break;
    case Zoom:
        w->setSelected(true);
        w->videoZoom();
        // The click has already toggled this checkable button; reading the mode back corrects it
        // if the window did not change mode.
        m_buttons[Zoom]->setChecked(w->isZoomMode());
        break;
    case DefaultTag:
        w->AddTagPlayRecord(true);
        break;
    case CustomTag:
        w->AddTagPlayRecord(false);
        break;
    default:
        break;
    }
}
