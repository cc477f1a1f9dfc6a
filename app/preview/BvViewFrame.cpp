/*
 * Shows a channel's name and stream as text and lets the user drag one frame onto another. A left
 * press stores the start point, and a long enough move starts a drag that carries the screen's
 * serial and the frame's index. The receiving frame checks that payload on entry and again on the
 * drop, then emits frameDropped. No binding changes here: whoever receives the signal has to call
 * setChannel.
 */
#include "preview/BvViewFrame.h"

#include "base/MimeData.h"
#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>

BvViewFrame::BvViewFrame(QWidget *parent, quint64 screenSerial, int index)
    : QFrame(parent), m_screenSerial(screenSerial), m_index(index)
{
    m_label = new QLabel(LoadStringFromID(1134), this);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setAcceptDrops(true);
}

QString BvViewFrame::labelText(const bvChannelData *channel)
{
    if (!channel)
        return LoadStringFromID(1134);
    QString stream;
    switch (channel->m_streamType) {
    case 0:
        stream = LoadStringFromID(564);
        break;
    case 1:
        stream = LoadStringFromID(565);
        break;
    case 2:
        stream = LoadStringFromID(566);
        break;
    // An unknown stream type leaves the stream text empty; the channel's name is still shown.
    default:
        break;
    }
    return LoadStringFromID(563).arg(channel->itemName(), stream);
}

void BvViewFrame::setChannel(bvChannelData *channel)
{
    m_channel = channel;
    // The label holds a copy of the text, so a later change of name or stream shows only after
    // another updateLabInfo.
    updateLabInfo(channel);
}

void BvViewFrame::updateLabInfo(bvChannelData *channel)
{
    m_label->setText(labelText(channel));
}

void BvViewFrame::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go on to the screen, which opens its menu.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPos = event->pos();
    event->accept();
}

void BvViewFrame::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() holds the buttons kept down; button() is always NoButton in a move event.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Keeps a slightly shaky click from becoming a drag. With a start distance of 10, a move of 6
    // right and 5 down counts as 11 and starts it.
    if (!m_channel || (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(new MimeData<ViewChDrag>(ViewChDrag{m_screenSerial, m_index}, QLatin1String(ViewChDrag::kFormat)));
    drag->setHotSpot(QPoint(20, 13));
    // Returns only when the drag has ended. The result is not needed, since the target frame
    // reports the drop.
    drag->exec(Qt::MoveAction);
}

void BvViewFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The border stays visible around the label.
    m_label->setGeometry(QRect(QPoint(1, 1), QPoint(width() - 3, height() - 3)));
}

bool BvViewFrame::sameScreenDrag(const QMimeData *data, ViewChDrag *out) const
{
    const auto *mine = MimeData<ViewChDrag>::of(data, QLatin1String(ViewChDrag::kFormat));
    // Serial 0 is the default of a frame without a screen; refusing it keeps two such frames from
    // matching each other. The output is written only on success.
    if (!mine || m_screenSerial == 0 || mine->value().screen != m_screenSerial)
        return false;
    *out = mine->value();
    return true;
}

bool BvViewFrame::takeSameScreenDrag(QDropEvent *event, ViewChDrag *out) const
{
    if (!sameScreenDrag(event->mimeData(), out)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
}

void BvViewFrame::dragEnterEvent(QDragEnterEvent *event)
{
    ViewChDrag drag;
    // Only the acceptance matters here: Qt delivers no drop to a widget that ignored the drag's
    // entry.
    takeSameScreenDrag(event, &drag);
}

void BvViewFrame::dropEvent(QDropEvent *event)
{
    ViewChDrag drag;
    // A drop on the frame it came from changes nothing.
    if (takeSameScreenDrag(event, &drag) && drag.index != m_index)
        emit frameDropped(drag.index, this);
}
