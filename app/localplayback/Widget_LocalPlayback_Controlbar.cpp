#include "localplayback/Widget_LocalPlayback_Controlbar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "localplayback/Widget_LocalPlayback_Video.h"
#include "model/bvChannelData.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"


namespace {

struct HoverButtonSpec {
    int tooltip;
    const char *picture;
    int states;
    bool checkable;
};

// In strip order, which is also the order into its overflow menu.
const HoverButtonSpec kHoverButtons[Widget_LocalPlayback_Controlbar::ButtonCount] = {
    {30, "preview/CtrBar_snap", 6, false},
    {207, "playback/Controlbar_record", 6, false},
    {318, "preview/CtrBar_zoom", 7, true},
};

void hoverSetPicture(SSToolButton *b, const QString &name, int states)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, 32, states, 0);
}

bool hoverMayCapture(bvChannelData *ch)
{
    auto &r = Widget_LocalPlayback_Controlbar::rights();
    if (r.capture)
        return r.capture(ch);
    const BvCurUserRight *u = BvSession::curUserRight();
    return u && u->isPermissionChannelCapture(ch);
}

bool hoverMayRecord(bvChannelData *ch)
{
    auto &r = Widget_LocalPlayback_Controlbar::rights();
    if (r.record)
        return r.record(ch);
    const BvCurUserRight *u = BvSession::curUserRight();
    return u && u->isPermissionChannelRecord(ch);
}

}  // namespace

Widget_LocalPlayback_Controlbar::Rights &Widget_LocalPlayback_Controlbar::rights()
{
    static Rights r;
    return r;
}

Widget_LocalPlayback_Controlbar::Widget_LocalPlayback_Controlbar(QWidget *parent) : QWidget(parent)
{
    QList<SSToolButton *> list;
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new SSToolButton(nullptr);
        b->setObjectName(QStringLiteral("previewCtrBtn"));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(LoadStringFromID(kHoverButtons[i].tooltip));
        b->setCheckable(kHoverButtons[i].checkable);
        hoverSetPicture(b, QString::fromLatin1(kHoverButtons[i].picture), kHoverButtons[i].states);
        m_buttons[i] = b;
        list.append(b);
    }
    m_buttons[Zoom]->setVisible(false);
    m_recordPicture = QString::fromLatin1(kHoverButtons[Record].picture);
    m_strip = new Widget_Video_Controlbar(parent, list, true);
    m_strip->setObjectName(QStringLiteral("previewControlBar"));
    m_strip->hide();
    for (int i = 0; i < ButtonCount; ++i) {
        const Button b = Button(i);
        connect(m_buttons[i], &QToolButton::clicked, this, [this, b] { onButton(b); });
    }
    connect(m_strip, &Widget_Video_Controlbar::updateBtnStatus, this, [this] { updateControlBar(m_wnd); });
    connect(m_strip, &QObject::destroyed, this, [this] { m_strip = nullptr; });
}

// The strip lives in the window it was last placed into; it goes with the bar.
Widget_LocalPlayback_Controlbar::~Widget_LocalPlayback_Controlbar()
{
    delete m_strip;
}

int Widget_LocalPlayback_Controlbar::locateControlBar(Widget_LocalPlayback_Video *w)
{
    if (!w || !m_strip)
        return 0;
    const bool wasHidden = m_strip->isHidden();
    if (m_strip->parentWidget() != w)
        m_strip->setParent(w);
    if (wasHidden)
        m_strip->hide();
    m_strip->setFixedWidth(w->width() - 2);
    m_strip->move(1, w->height() - m_strip->height() - 1);
    return 0;
}

void Widget_LocalPlayback_Controlbar::hideControlbar(bool hide)
{
    if (!m_strip)
        return;
    if (hide) {
        if (m_strip->isHidden())
            return;
        m_strip->hide();
        if (m_strip->isShowMenu())
            m_strip->setMenuHide();
        return;
    }
    if (!m_wnd)
        return;
    updateControlBar(m_wnd);
    m_strip->show();
    m_strip->raise();
    updateBtnZoomState();
}

void Widget_LocalPlayback_Controlbar::updateControlBar(Widget_LocalPlayback_Video *w)
{
    if (!w)
        return;
    m_buttons[Zoom]->setChecked(w->isZoomMode());
    setRecordPicture(w->isRecording());
    const bool playing = w->isPlaying();
    bvChannelData *ch = w->getChannel();
    m_buttons[Zoom]->setEnabled(playing);
    m_buttons[Capture]->setEnabled(ch && playing && hoverMayCapture(ch));
    m_buttons[Record]->setEnabled(ch && playing && !w->isPaused() && hoverMayRecord(ch));
}

void Widget_LocalPlayback_Controlbar::updateRecordState(bool recording)
{
    setRecordPicture(recording);
}

void Widget_LocalPlayback_Controlbar::updateBtnZoomState()
{
    if (!m_wnd)
        return;
    bvChannelData *ch = m_wnd->getChannel();
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    const bool zoom = dev && dev->isSupportVideoZoom();
    m_buttons[Zoom]->setVisible(zoom);
    if (!zoom && m_wnd->isZoomMode())
        m_wnd->zoom();
}

void Widget_LocalPlayback_Controlbar::setRecordPicture(bool recording)
{
    const QString name = QString::fromLatin1(recording ? "playback/Controlbar_recording" : "playback/Controlbar_record");
    if (name == m_recordPicture)
        return;
    m_recordPicture = name;
    hoverSetPicture(m_buttons[Record], name, 6);
}

void Widget_LocalPlayback_Controlbar::onButton(Button b)
{
    const QPointer<Widget_LocalPlayback_Video> w = m_wnd;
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
        if (w)
            setRecordPicture(w->isRecording());
        break;
    case Zoom:
        w->setSelected(true);
        w->zoom();
        m_buttons[Zoom]->setChecked(w->isZoomMode());
        break;
    default:
        break;
    }
}
