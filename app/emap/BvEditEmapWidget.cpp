#include "emap/BvEditEmapWidget.h"

#include "alarm/alarm_tablemodel.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/EmapPicture.h"
#include "emap/Widget_emap_Object.h"
#include "emap/Widget_emap_movePanel.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "alarm/alarm_modelitem.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>

int BvEditEmapWidget::s_nDialogNums = 0;

BvEditEmapWidget::BvEditEmapWidget(QWidget *parent) : QWidget(parent)
{
    qRegisterMetaType<QList<quint64>>("QList<quint64>");
    m_pMovePanel = new Widget_emap_movePanel(this);
    m_pPreview = new widget_emap_thumbnails_preview(this);
    m_pMovePanel->hide();
    m_pPreview->hide();
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToDown, this, &BvEditEmapWidget::forwordToDown);
    connect(m_pMovePanel, &Widget_emap_movePanel::fullScreen, this, &BvEditEmapWidget::fullScreen);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToRight, this, &BvEditEmapWidget::forwordToRight);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToUp, this, &BvEditEmapWidget::forwordToUp);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToLeft, this, &BvEditEmapWidget::forwordToLeft);
    connect(m_pMovePanel, &Widget_emap_movePanel::larger, this, &BvEditEmapWidget::largerres);
    connect(m_pMovePanel, &Widget_emap_movePanel::smaller, this, &BvEditEmapWidget::smaller);
    connect(m_pMovePanel, &Widget_emap_movePanel::valueChangedReq, this, &BvEditEmapWidget::valueChangedRes);
    connect(m_pPreview, &widget_emap_thumbnails_preview::updateEditEmapRequest, this, &BvEditEmapWidget::updateEditEmapRes);
    alarm_tablemodel *alarms = alarm_tablemodel::getATModel();
    connect(alarms, &alarm_tablemodel::sendAlarmInfoForEmap, this, &BvEditEmapWidget::processArrivedAlarm);
    connect(alarms, &alarm_tablemodel::clearAllAlarmForEmap, this, &BvEditEmapWidget::processClearAllAlarmReq);
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        connect(tree, &bvTreeModel::deleteItemForhotSpotDeleted, this,
                QOverload<int, int>::of(&BvEditEmapWidget::deleteEmapObject));
    setAcceptDrops(true);
}

BvEditEmapWidget::~BvEditEmapWidget()
{
    // The widgets go with the editor; their records are the editor's.
    qDeleteAll(m_pPreview->m_objects);
    m_pPreview->m_objects.clear();
    qDeleteAll(m_records);
}

QList<Widget_emap_Object *> BvEditEmapWidget::objectWidgets() const
{
    return m_pPreview->m_objects;
}

Widget_emap_Object *BvEditEmapWidget::selectedObject() const
{
    return m_pPreview->m_selected;
}

QRectF BvEditEmapWidget::visibleRect() const
{
    return m_pPreview->m_rect;
}

int BvEditEmapWidget::liveDialogCount()
{
    return s_nDialogNums;
}

void BvEditEmapWidget::init(BvEmap *map, int width, int height)
{
    m_map = map;
    if (map && !(map->ZoomRate > -1e-9 && map->ZoomRate < 1e-9))
        m_zoom = map->ZoomRate > 1e-9 ? map->ZoomRate : m_fit;
    m_bEditMode = true;
    // The picture is checked from its header before it is decoded; a refused one stays empty.
    const QImage image = map ? EmapPicture::load(map->Path) : QImage();
    m_picture = QPixmap::fromImage(image);
    const QPixmap thumbnail =
        image.isNull() ? QPixmap()
                       : QPixmap::fromImage(image.scaled(widget_emap_thumbnails_preview::kFrameWidth,
                                                         widget_emap_thumbnails_preview::kFrameHeight,
                                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_pPreview->init(map, thumbnail);
    const int w = width ? width : this->width();
    const int h = height ? height : this->height();
    m_fit = m_picture.isNull() ? 0 : qMin(double(w) / m_picture.width(), double(h) / m_picture.height());
    createWidget(width);
    if (!map || (map->ZoomRate > -1e-9 && map->ZoomRate < 1e-9)) {
        // A map whose view was never saved still shows its objects.
        loadObjects();
        caculateoutPutImageRect(width, height);
    } else {
        restoreEmapInitStateFromDb(width, height);
    }
    m_pPreview->raise();
    update();
}

void BvEditEmapWidget::createWidget(int width)
{
    m_pMovePanel->move(10, 10);
    m_pMovePanel->show();
    if (m_zoom > 1e-12) {
        m_pMovePanel->getSlider()->setValue(int(m_zoom * 100));
    } else {
        m_pMovePanel->getSlider()->setValue(int(m_fit * 100));
        m_zoom = m_fit;
    }
    m_pPreview->move((width ? width : this->width()) - m_pPreview->width(), height() - m_pPreview->height());
    m_pPreview->show();
    setObjectName(QStringLiteral("Emap_edit"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

namespace {
// O for an area a x b at the zoom; false when O stays as it was.
bool outputFor(double a, double b, double W, double H, double sw, double sh, QRectF *out, bool *whole)
{
    *whole = false;
    if (sw <= a && sh <= b) {
        *out = QRectF((a - sw) / 2, (b - sh) / 2, sw, sh);
        *whole = true;
    } else if (sw > a && sh > b) {
        *out = QRectF(0, 0, a, b);
    } else if (sw < a) {
        *out = QRectF((a - sw) / 2, 0, sw, H);
    } else if (sh < b) {
        *out = QRectF(0, (b - sh) / 2, W, sh);
    } else {
        return false;
    }
    return true;
}
}  // namespace

bool BvEditEmapWidget::caculateoutPutImageRect(int a, int b)
{
    return placeOutput(a, b, false);
}

bool BvEditEmapWidget::caculateoutPutImageRectForRestore(int a, int b)
{
    return placeOutput(a, b, true);
}

bool BvEditEmapWidget::placeOutput(int a, int b, bool restore)
{
    if (!m_pPreview)
        return false;
    if (a == 0 && b == 0) {
        a = width();
        b = height();
    }
    const double sw = m_picture.width() * m_zoom, sh = m_picture.height() * m_zoom;
    bool whole = false;
    outputFor(a, b, width(), height(), sw, sh, &m_out, &whole);
    if (restore)
        m_pPreview->restorLastStatus();  // the saved rectangle stays
    else if (whole || sw <= 0 || sh <= 0)
        m_pPreview->setInputParam(0, 0, 0, 0);
    else
        m_pPreview->setInputParam(a * m_pPreview->frameWidth() / sw, b * m_pPreview->frameHeight() / sh, 0, 0);
    return true;
}

bool BvEditEmapWidget::restoreEmapInitStateFromDb(int width, int height)
{
    if (!m_map)
        return false;
    m_zoom = m_map->ZoomRate > 0 ? m_map->ZoomRate : m_fit;
    loadObjects();
    m_pPreview->m_rect = QRectF(m_map->CoordinateX, m_map->CoordinateY, m_map->Width, m_map->Height);
    caculateoutPutImageRectForRestore(width, height);
    return true;
}


void BvEditEmapWidget::loadObjects()
{
    qDeleteAll(m_pPreview->m_objects);
    m_pPreview->m_objects.clear();
    m_pPreview->m_selected = nullptr;
    qDeleteAll(m_records);
    m_records.clear();
    if (!m_map)
        return;
    BvEmapObjectTable().getEmapObjectsByEmapID(m_map->ID, m_records, this);
    for (BvEmapObject *o : qAsConst(m_records)) {
        Widget_emap_Object *w = makeObjectWidget(o);
        w->show();
        m_pPreview->m_objects.append(w);
    }
}

void BvEditEmapWidget::updateEditEmapRes()
{
    const QRectF V = m_pPreview->m_rect;
    const double FW = m_pPreview->frameWidth(), FH = m_pPreview->frameHeight();
    const double pw = m_picture.width(), ph = m_picture.height();
    if (V == QRectF(0, 0, FW, FH))
        m_src = QRectF(0, 0, pw, ph);
    else
        m_src = QRectF(V.x() * pw / FW, V.y() * ph / FH, pw * V.width() / FW, ph * V.height() / FH);
    rebuildView();
    update();
    updateEmapObjectsShow();
}

void BvEditEmapWidget::rebuildView()
{
    const QSize size = m_out.size().toSize();
    if (m_picture.isNull() || size.isEmpty()) {
        m_view = QPixmap();
        return;
    }
    m_view = QPixmap(size);
    m_view.fill(Qt::transparent);
    QPainter p(&m_view);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF(QPointF(0, 0), m_out.size()), m_picture, m_src);
}

void BvEditEmapWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Rectangle by rectangle: a blink repaints many small places, and copying each one is far
    // cheaper than one copy of the whole view through a clip of all of them. The objects over a
    // rectangle are drawn over it from the cached map, bottom to top.
    const QPoint origin = m_out.topLeft().toPoint();
    const QRect view(origin, m_view.size());
    if (!m_indexValid)
        indexObjects();
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        const QRect part = r & view;
        if (!m_view.isNull() && !part.isEmpty())
            p.drawPixmap(part.topLeft(), m_view, part.translated(-origin));
        paintObjects(p, r);
    }
}

void BvEditEmapWidget::objectAreaChanged(const QRect &area, bool geometry)
{
    if (geometry)
        m_indexValid = false;
    update(area);
}

void BvEditEmapWidget::childEvent(QChildEvent *event)
{
    // A child removed may be an object being deleted: nothing of it is read from here on.
    if (event->added() || event->removed())
        m_indexValid = false;
    if (event->removed() && event->child()->isWidgetType())
        update();
    QWidget::childEvent(event);
}

void BvEditEmapWidget::indexObjects()
{
    m_painted.clear();
    for (QObject *c : children())
        if (auto *w = qobject_cast<Widget_emap_Object *>(c))
            if (!w->isHidden() && w->paintedByView())
                m_painted.append(w);
    m_cellColumns = qMax(1, (width() + kCell - 1) / kCell);
    const int rows = qMax(1, (height() + kCell - 1) / kCell);
    m_cells = QVector<QVector<int>>(m_cellColumns * rows);
    const QRect bounds(0, 0, m_cellColumns * kCell, rows * kCell);
    for (int i = 0; i < m_painted.size(); ++i) {
        const QRect g = m_painted.at(i)->geometry() & bounds;
        if (g.isEmpty())
            continue;
        for (int y = g.top() / kCell; y <= g.bottom() / kCell; ++y)
            for (int x = g.left() / kCell; x <= g.right() / kCell; ++x)
                m_cells[y * m_cellColumns + x].append(i);
    }
    m_indexValid = true;
}

void BvEditEmapWidget::paintObjects(QPainter &p, const QRect &area)
{
    const int rows = m_cells.size() / m_cellColumns;
    const QRect r = area & QRect(0, 0, m_cellColumns * kCell, rows * kCell);
    if (r.isEmpty())
        return;
    QVarLengthArray<int, 32> over;
    for (int y = r.top() / kCell; y <= r.bottom() / kCell; ++y)
        for (int x = r.left() / kCell; x <= r.right() / kCell; ++x)
            for (int i : m_cells.at(y * m_cellColumns + x))
                if (m_painted.at(i)->geometry().intersects(r))
                    over.append(i);
    if (over.isEmpty())
        return;
    std::sort(over.begin(), over.end());
    over.resize(int(std::unique(over.begin(), over.end()) - over.begin()));
    // The painter is clipped to the rectangle by the caller.
    for (int i : over) {
        Widget_emap_Object *w = m_painted.at(i);
        w->paintOnto(p, w->pos(), r);
    }
}

void BvEditEmapWidget::updateEmapObjectsShow()
{
    for (Widget_emap_Object *w : qAsConst(m_pPreview->m_objects))
        if (!w->isHidden())
            caculateEmapObjectsShowPos(w);
}

void BvEditEmapWidget::caculateEmapObjectsShowPos(Widget_emap_Object *widget)
{
    if (!widget || !m_pPreview->m_objects.contains(widget) || !widget->getEmapObject())
        return;
    const QRectF V = m_pPreview->m_rect;
    if (V.width() <= 0 || V.height() <= 0)
        return;
    const BvEmapObject *o = widget->getEmapObject();
    widget->move(int((o->CoordinateX - V.x()) * m_out.width() / V.width() - 20 + m_out.x()),
                 int((o->CoordinateY - V.y()) * m_out.height() / V.height() - 20 + m_out.y()));
}

QPointF BvEditEmapWidget::framePointOf(const QPointF &p) const
{
    const QRectF V = m_pPreview->m_rect;
    if (m_out.width() <= 0 || m_out.height() <= 0)
        return V.topLeft();
    return QPointF((p.x() - m_out.x()) * V.width() / m_out.width() + V.x(),
                   (p.y() - m_out.y()) * V.height() / m_out.height() + V.y());
}

void BvEditEmapWidget::largerres()
{
    int v = int(1.07 * m_zoom * 100);
    if (v == int(m_zoom * 100))
        v += 4;
    m_pMovePanel->getSlider()->setValue(v);
}

void BvEditEmapWidget::smaller()
{
    m_pMovePanel->getSlider()->setValue(int(m_zoom / 1.07 * 100));
}

void BvEditEmapWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    m_pMovePanel->getSlider()->setValue(delta > 0 ? int(m_zoom * 1.1 * 100) : int(m_zoom / 1.1 * 100));
}

void BvEditEmapWidget::fullScreen()
{
    // A picture that did not load has no fit rate; the slider keeps its value.
    if (m_picture.isNull())
        return;
    m_pMovePanel->getSlider()->setValue(int(m_fit * 100));
}

void BvEditEmapWidget::valueChangedRes(int value)
{
    m_zoom = value / 100.0;
    caculateoutPutImageRect(0, 0);
}

void BvEditEmapWidget::forwordToLeft()
{
    m_pPreview->setInputParam(visibleRect().width(), visibleRect().height(), -3, 0);
}

void BvEditEmapWidget::forwordToUp()
{
    m_pPreview->setInputParam(visibleRect().width(), visibleRect().height(), 0, -3);
}

void BvEditEmapWidget::forwordToDown()
{
    m_pPreview->setInputParam(visibleRect().width(), visibleRect().height(), 0, 3);
}

void BvEditEmapWidget::forwordToRight()
{
    m_pPreview->setInputParam(visibleRect().width(), visibleRect().height(), 3, 0);
}

QRect BvEditEmapWidget::thumbnailArea() const
{
    const int FW = int(m_pPreview->frameWidth()), FH = int(m_pPreview->frameHeight());
    return QRect(width() - FW, height() - FH, FW, FH);
}

void BvEditEmapWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->localPos().toPoint();
    if (Widget_emap_Object *s = m_pPreview->m_selected)
        s->clearMousePress();
    m_pPreview->m_selected = nullptr;
    emit showEditEmapObjectButton(m_bEditMode, -1);
    if (thumbnailArea().contains(p)) {
        m_press = QPoint(-1, -1);
        event->ignore();
        return;
    }
    if (rect().contains(p)) {
        m_press = p;
        event->accept();
    }
}

void BvEditEmapWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
    const QPoint p = event->localPos().toPoint();
    if (Widget_emap_Object *s = m_pPreview->m_selected) {
        if (!s->isSelectedMark() || !m_bEditMode || !m_out.contains(p))
            return;
        s->move(p.x() - 20, p.y() - 20);
        const QRectF V = m_pPreview->m_rect;
        BvEmapObject *o = s->getEmapObject();
        if (o && m_out.width() > 0 && m_out.height() > 0) {
            o->CoordinateX = int(p.x() - m_out.x()) * V.width() / m_out.width() + V.x();
            o->CoordinateY = int(p.y() - m_out.y()) * V.height() / m_out.height() + V.y();
        }
        return;
    }
    if (thumbnailArea().contains(p) || m_press == QPoint(-1, -1) || (m_fit > -1e-10 && m_fit < 1e-10))
        return;
    const double sw = m_picture.width() * m_zoom, sh = m_picture.height() * m_zoom;
    if (width() > sw && height() > sh)
        return;
    if (!rect().contains(p))
        return;
    const QRectF V = m_pPreview->m_rect;
    m_pPreview->setInputParam(V.width(), V.height(), (m_press.x() - p.x()) * V.width() / width(),
                              (m_press.y() - p.y()) * V.height() / height());
    m_press = p;
}

void BvEditEmapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->localPos().toPoint();
    auto *w = qobject_cast<Widget_emap_Object *>(childAt(p));
    if (!w || !m_pPreview->m_objects.contains(w) || !w->getEmapObject())
        return;
    const QRectF V = m_pPreview->m_rect;
    const BvEmapObject *o = w->getEmapObject();
    m_pPreview->saveEmapobjectPos(o->CoordinateX - V.x(), o->CoordinateY - V.y(), w);
    event->accept();
}

void BvEditEmapWidget::mouseDoubleClickEvent(QMouseEvent *)
{
}

void BvEditEmapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_indexValid = false;
    if (!m_picture.isNull())
        m_fit = qMin(double(width()) / m_picture.width(), double(height()) / m_picture.height());
    caculateoutPutImageRect(0, 0);
    m_pPreview->move(width() - m_pPreview->width(), height() - m_pPreview->height());
}

void BvEditEmapWidget::saveStateToDB()
{
    if (!m_map)
        return;
    const QRectF V = m_pPreview->m_rect;
    m_map->ZoomRate = m_zoom;
    m_map->CoordinateX = V.x();
    m_map->CoordinateY = V.y();
    m_map->Width = V.width();
    m_map->Height = V.height();
    BvEmapTable().modifyEmap(m_map);
    for (Widget_emap_Object *w : qAsConst(m_pPreview->m_objects))
        if (w->getEmapObject())
            BvEmapObjectTable().modifyEmapObject(w->getEmapObject(), nullptr);
}
