#include "emap/widget_emap_thumbnails_preview.h"

#include "base/ResFun.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/Widget_emap_Object.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

widget_emap_thumbnails_preview::widget_emap_thumbnails_preview(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_emap_thumbnails_preview"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(230, 180);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("emapHideShowBtn"));
    m_button->setFixedSize(15, 45);
    m_button->setIconSize(QSize(15, 44));
    m_button->setCheckable(true);
    m_button->setChecked(true);
    m_button->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/collapse"), true)));
    row->addWidget(m_button);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("m_Fullwidget"));
    m_frame->setFixedSize(kFrameWidth, kFrameHeight);
    row->addWidget(m_frame);
    m_frame->installEventFilter(this);
    m_rect = QRectF(0, 0, width(), height());
    connect(m_button, &QToolButton::clicked, this, &widget_emap_thumbnails_preview::showPanel);
}

double widget_emap_thumbnails_preview::frameWidth() const
{
    return m_frame->width();
}

double widget_emap_thumbnails_preview::frameHeight() const
{
    return m_frame->height();
}

void widget_emap_thumbnails_preview::init(BvEmap *map, const QPixmap &thumbnail)
{
    m_selected = nullptr;
    m_map = map;
    m_rect = QRectF(0, 0, width(), height());
    m_thumbnail = thumbnail;
}

namespace {
// One side of the visible rectangle (start, length) takes a new length inside a frame side of
// `frame` units; a rectangle that would pass the end is shifted back to end at frame - 1.
void resizeSpan(double &start, double &length, double want, double frame, double eps)
{
    if (want == length)
        return;
    if (want == frame) {
        start = 0;
        length = frame;
    } else if (start + want > frame - 1) {
        if (frame - 1 - want < eps) {
            start = 0;
            length = frame;
        } else {
            start = frame - 1 - want;
            length = want;
        }
    } else {
        length = want;
    }
}

// Moves one side by d, kept inside the frame; back steps stop at 0 (below `floor` counts as 0).
void moveSpan(double &start, double length, double d, double frame, double forwardEps, double floor)
{
    if (d > forwardEps) {
        if (start + length + d > frame - 1) {
            const double s = frame - 1 - length;
            start = s < 1e-7 ? 0 : s;
        } else {
            start += d;
        }
    } else if (d < -1e-9) {
        const double s = start + d;
        start = s < floor ? 0 : s;
    }
}
}  // namespace

void widget_emap_thumbnails_preview::setInputParam(double w, double h, double dx, double dy)
{
    const double FW = frameWidth(), FH = frameHeight();
    QRectF &V = m_rect;
    if (w > -1e-11 && w < 1e-11 && h > -1e-11 && h < 1e-11) {
        V = QRectF(0, 0, FW, FH);
        m_frame->update();
        emit updateEditEmapRequest();
        return;
    }
    if (w > 1e-11 && h > 1e-11) {
        double x = V.x(), vw = V.width(), y = V.y(), vh = V.height();
        resizeSpan(x, vw, w, FW, 1e-11);
        resizeSpan(y, vh, h, FH, 1e-9);
        moveSpan(x, vw, dx, FW, 1e-9, 1e-8);
        moveSpan(y, vh, dy, FH, 1e-8, 0);
        V = QRectF(x, y, vw, vh);
    }
    emit updateEditEmapRequest();
    m_frame->update();
}

void widget_emap_thumbnails_preview::restorLastStatus()
{
    emit updateEditEmapRequest();
    m_frame->update();
}

void widget_emap_thumbnails_preview::saveEmapobjectPos(double dx, double dy, Widget_emap_Object *widget)
{
    if (!widget || !widget->getEmapObject())
        return;
    if (dx > -1e-14 && dx < 1e-14 && dy > -1e-14 && dy < 1e-14)
        return;
    if (dx < -1e-14 || dy < -1e-14)
        return;
    BvEmapObject *o = widget->getEmapObject();
    o->CoordinateX = dx + m_rect.x();
    o->CoordinateY = dy + m_rect.y();
    BvEmapObjectTable().modifyEmapObject(o, this);
}

void widget_emap_thumbnails_preview::showPanel(bool)
{
    if (m_frame->isVisible()) {
        m_frame->hide();
        m_button->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/expand"), true)));
    } else {
        m_frame->show();
        m_frame->update();
        m_button->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/collapse"), true)));
    }
}

bool widget_emap_thumbnails_preview::fullPanel() const
{
    return qFuzzyCompare(m_rect.x() + 1, 1.0) && qFuzzyCompare(m_rect.y() + 1, 1.0) &&
           qFuzzyCompare(m_rect.width(), double(width())) && qFuzzyCompare(m_rect.height(), double(height()));
}

void widget_emap_thumbnails_preview::paintFrame()
{
    QPainter p(m_frame);
    const int FW = m_frame->width(), FH = m_frame->height();
    p.drawPixmap(QRect(0, 0, FW, FH), m_thumbnail);
    QPen pen(Qt::black);
    pen.setWidth(5);
    p.setPen(pen);
    p.setBrush(QColor(137, 52, 242, 76));
    p.drawRect(m_rect);
    p.drawLine(0, 0, FW - 1, 0);
    p.drawLine(FW - 1, FH - 1, FW - 1, 0);
    p.drawLine(FW - 1, FH - 1, 0, FH - 1);
    p.drawLine(0, 0, 0, FH - 1);
}

bool widget_emap_thumbnails_preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_frame)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type t = event->type();
    // The frame draws and takes nothing of its own; a hidden frame answers nothing.
    if (t != QEvent::Paint && t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseButtonDblClick)
        return false;
    if (m_frame->isHidden())
        return true;
    switch (event->type()) {
    case QEvent::Paint:
        paintFrame();
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint p = e->localPos().toPoint();
        if (m_rect.contains(p)) {
            m_press = p;
            e->accept();
        }
        if (fullPanel()) {
            m_press = QPoint(0, 0);
            e->ignore();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint p = e->localPos().toPoint();
        if (m_rect.contains(p)) {
            const QPoint d = p - m_press;
            const double FW = frameWidth(), FH = frameHeight();
            if (!((d.x() > 0 && m_rect.x() + d.x() + m_rect.width() > FW) || (d.x() < 0 && m_rect.x() + d.x() < 0)))
                m_rect.moveLeft(m_rect.x() + d.x());
            if (!((d.y() > 0 && m_rect.y() + d.y() + m_rect.height() > FH) || (d.y() < 0 && m_rect.y() + d.y() < 0)))
                m_rect.moveTop(m_rect.y() + d.y());
            m_frame->update();
            emit updateEditEmapRequest();
            m_press = p;
            e->accept();
        }
        if (fullPanel()) {
            m_press = QPoint(0, 0);
            e->ignore();
        }
        break;
    }
    default:
        break;
    }
    return true;
}
