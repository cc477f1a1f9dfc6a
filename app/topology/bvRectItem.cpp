#include "topology/bvRectItem.h"

#include "base/ResFun.h"
#include "switches/TopologyRecords.h"

#include <QDebug>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QToolTip>

namespace {

QString devicePicture(int type, int status)
{
    const char *base = nullptr;
    switch (type) {
    case kTopoNetNode: base = "Switch/NetworkNode"; break;
    case kTopoSwitch: base = "Switch/Switchdevice"; break;
    case kTopoIpc: base = "Switch/Metachannel"; break;
    case kTopoSilentSwitch: return QStringLiteral("Switch/Switchdevice");
    case kTopoNvr:
    case kTopoDvr:
    case kTopoUnknown:
    case kTopoOther: base = "Switch/Normaldevice"; break;
    default: return QString();
    }
    return QString::fromLatin1(base) + (status == 1 ? QStringLiteral("Alarm") : status == 2 ? QStringLiteral("Offline") : QString());
}

}  // namespace

bvRectItem::bvRectItem(int node, int type, const QString &name, const QString &address, int upPort, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_node(node)
    , m_type(type)
    , m_name(name)
    , m_address(address)
    , m_upPort(upPort)
{
}

QColor bvRectItem::statusColor(int status)
{
    return status == 1 ? QColor(255, 0, 0) : status == 0 ? QColor(110, 149, 250) : QColor(102, 102, 102);
}

QRectF bvRectItem::boundingRect() const { return m_rect.adjusted(0, -10, 0, 10); }

QString bvRectItem::letter() const { return m_status == 1 ? QStringLiteral("r") : m_status == 2 ? QStringLiteral("g") : QStringLiteral("b"); }

void bvRectItem::setName(const QString &name)
{
    m_name = name;
    update();
}

void bvRectItem::setHasChildren(bool has, bool shown)
{
    m_hasChildren = has;
    m_childrenShown = shown;
    update();
}

void bvRectItem::setChildHide()
{
    m_childrenShown = !m_childrenShown;
    for (QGraphicsItem *child : childItems())
        child->setVisible(m_childrenShown);
    update();
}

void bvRectItem::setCurStatus(int status)
{
    m_status = status;
    update();
}

bool bvRectItem::geteElidedText(const QFont &font, QString &text, int width)
{
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= width)
        return false;
    text = fm.elidedText(text, Qt::ElideRight, width - fm.horizontalAdvance(QStringLiteral("...")));
    return true;
}

namespace {

QString plainTip(const QString &text) { return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped()); }

}  // namespace

QFont bvRectItem::textFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

QPoint bvRectItem::getGlobalPos(const QPointF &p) const
{
    const QPointF onScene = mapToScene(p);
    const QList<QGraphicsView *> views = scene() ? scene()->views() : QList<QGraphicsView *>();
    if (views.isEmpty())
        return onScene.toPoint();
    QGraphicsView *view = views.first();
    return view->viewport()->mapToGlobal(view->mapFromScene(onScene));
}

void bvRectItem::ShowCompleteName()
{
    qDebug() << "topology node" << m_address;
    const qreal x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
    const QFont font = textFont();
    QString name = m_name, address = m_address;
    // QToolTip takes rich text when it looks like markup: the devices' own texts go escaped
    // inside a rich-text frame, so that they show exactly as written.
    if (geteElidedText(font, name, int(w / 2)))
        QToolTip::showText(getGlobalPos(QPointF(int(x + w / 2), int(y + 3 * h / 7))), plainTip(m_name), nullptr,
                           QRect(), 5000);
    if (geteElidedText(font, address, int(w / 2)))
        QToolTip::showText(getGlobalPos(QPointF(int(x + w / 2), int(y + 5 * h / 7))), plainTip(m_address), nullptr,
                           QRect(), 5000);
}

void bvRectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const qreal x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
    const QColor c = statusColor(m_status);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Texts in scene units, so that a page of another resolution (the PDF export) shows the
    // same picture.
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(QPen(c, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The box is an outline: the background picture shows inside it.
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(m_rect, 10, 10);
    // The connector only where the node hangs below a link line (not on the top of a tree or
    // of a path).
    if (parentItem())
        painter->drawImage(QRect(int(x + w / 2 - 10), int(y - 10), 20, 20),
                           QImage(ResFun::GetSvgResUrlByName(QStringLiteral("Switch/") + letter(), true)));
    const QString picture = devicePicture(m_type, m_status);
    if (!picture.isEmpty())
        painter->drawImage(QRect(int(x + w / 10), int(y + h / 4), int(w / 4), int(h / 2)),
                           QImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("png"))));
    const QString label = BvTopologyRead::typeLabel(m_type);
    const QFontMetrics fm(painter->font());
    const QRect bounds = fm.boundingRect(label);
    const int cx = int(x + w / 2), cy = int(y + 2 * h / 7);
    QPainterPath chip;
    chip.addRoundedRect(QRectF(cx - 5, cy - 10, bounds.width() + 10, bounds.height()), 10, 10);
    painter->setPen(QPen(c, 2));
    painter->setBrush(c);
    painter->fillPath(chip, c);
    painter->drawPath(chip);
    painter->setPen(QPen(Qt::white, 2));
    painter->drawText(QPoint(cx, cy), label);
    painter->setPen(QPen(c, 2));
    const QTextOption opt;
    if (m_upPort > 0)
        painter->drawText(QRectF(int(x + w / 10 + 10), int(y + 3 * h / 4), int(w / 4), int(h / 2)),
                          QStringLiteral("%1: %2").arg(QStringLiteral("port")).arg(m_upPort), opt);
    // Names and addresses are the devices' own texts: drawn as plain text, never as markup.
    QString name = m_name, address = m_address;
    geteElidedText(painter->font(), name, int(w / 2));
    geteElidedText(painter->font(), address, int(w / 2));
    painter->drawText(QRectF(int(x + w / 2), int(y + 3 * h / 7), int(w / 2), 16), name, opt);
    painter->drawText(QRectF(int(x + w / 2), int(y + 5 * h / 7), int(w / 2), 16), address, opt);
    const int ix = int(x + w / 2 - 10), iy = int(y + h - 10);
    m_toggleRect = QRectF(ix, iy, 20, 20);
    if (m_hasChildren)
        painter->drawImage(m_toggleRect.toRect(),
                           QImage(ResFun::GetSvgResUrlByName(QStringLiteral("Switch/") + letter() +
                                                                  (m_childrenShown ? QStringLiteral("-") : QStringLiteral("+")),
                                                              true)));
}

void bvRectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_hasChildren && m_toggleRect.contains(event->pos())) {
        emit toggleRequested(m_node);
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void bvRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Never passed on: a double click elsewhere on the picture does nothing.
    event->accept();
    if (m_type == kTopoSwitch && m_status != 2)
        emit detailsRequested(m_node);
}
