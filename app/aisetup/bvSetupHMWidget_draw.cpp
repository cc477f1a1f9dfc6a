// The heat map area on the picture: four corners placed with four clicks (the next corner follows
// the mouse until clicked), selected with its tick box, dragged by a corner or as a whole, and
// flagged when it is not a convex quadrilateral. The corners live only in the shown channel's
// value entry, in device units.
#include "aisetup/bvSetupHMWidget.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace RuleDrawing;

QJsonObject bvSetupHMWidget::shownArea() const
{
    return m_valueMap.value(m_curChannel).value(QStringLiteral("rule_info")).toJsonObject().value(QStringLiteral("rule_rect")).toObject();
}

void bvSetupHMWidget::storeArea(const QJsonObject &area)
{
    ValueEntry &entry = m_valueMap[m_curChannel];
    QJsonObject rule = entry.value(QStringLiteral("rule_info")).toJsonObject();
    rule.insert(QStringLiteral("rule_rect"), area);
    entry.insert(QStringLiteral("rule_info"), rule);
}

void bvSetupHMWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!beginPicture(p, ui->m_BtnDelete->x() - (m_pixmap.width() - 180) / 2))
        return;
    const std::optional<Scale> scale = shapeScale("rule_rect");
    const QJsonObject area = shownArea();
    if (!scale || (point(area, 1).isNull() && point(area, 2).isNull()))
        return;
    if (drawOutline(p, *scale, area, 4, m_bDrawing, m_bSelected) < 4 || m_bDrawing)
        return;
    m_bAreaDone = true;
    const QPoint v1 = scale->toPicture(point(area, 1));
    m_selectBox = tickBox(v1, m_pixmap.size());
    drawTickBox(p, m_selectBox, m_bSelected);
    drawBoxLabel(p, v1, m_pixmap.size(), LoadStringFromID(1061));
    if (!RuleGeometry::judgeRuleRect(point(area, 1), point(area, 2), point(area, 3), point(area, 4)))
        drawZoneWarning(p);
}

void bvSetupHMWidget::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    const std::optional<Scale> scale = shapeScale("rule_rect");
    // Without a usable maximum the area is left as the device sent it.
    if (!at || !scale || !m_valueMap.contains(m_curChannel))
        return;
    const QPoint p = *at;
    if (m_nEditMode == -1) {
        if (!m_bAreaDone) {
            m_nPointCount = 0;
            m_nEditMode = 0;
            m_bDrawing = true;
        } else if (m_selectBox.isValid() && m_selectBox.contains(p)) {
            m_bSelected = !m_bSelected;
            update();
            return;
        } else if (m_bSelected) {
            const QJsonObject area = shownArea();
            m_nEditMode = cornerAt(*scale, area, 4, p);
            if (m_nEditMode == 0)
                m_nEditMode = RuleGeometry::judgeIfMove(p, scale->toPicture(point(area, 1)), scale->toPicture(point(area, 2)),
                                                        scale->toPicture(point(area, 3)), scale->toPicture(point(area, 4)))
                                  ? 5
                                  : -1;
        }
        if (m_nEditMode == -1) {
            update();
            return;
        }
    }
    m_pressPoint = m_lastPoint = p;
    if (m_nEditMode == 0 && m_nPointCount < 4) {
        ++m_nPointCount;
        QJsonObject area = shownArea();
        setPoint(area, m_nPointCount, scale->toDevice(p));
        storeArea(area);
    }
    update();
}

void bvSetupHMWidget::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at)
        return;
    m_curPoint = *at;
    const QPoint d = m_curPoint - m_lastPoint;
    if (std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3)
        return;
    const std::optional<Scale> scale = shapeScale("rule_rect");
    if (!m_valueMap.contains(m_curChannel) || !scale)
        return;
    QJsonObject area = shownArea();
    if (m_nEditMode == 0) {
        if (m_nPointCount <= 3)
            setPoint(area, m_nPointCount + 1, scale->toDevice(m_curPoint));
    } else if (m_nEditMode >= 1 && m_nEditMode <= 4) {
        setPoint(area, m_nEditMode, scale->toDevice(m_curPoint));
    } else if (m_nEditMode == 5) {
        moveShape(area, 4, *scale, d);
    }
    storeArea(area);
    m_lastPoint = m_curPoint;
    update();
}

void bvSetupHMWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (m_nEditMode != 0 || m_nPointCount == 4) {
        m_nPointCount = 0;
        m_nEditMode = -1;
        m_bDrawing = false;
    }
    update();
}

void bvSetupHMWidget::deleteRect()
{
    // A channel the device did not serve gets no invented entry: it would go out in the Set.
    if (m_valueMap.contains(m_curChannel)) {
        QJsonObject area = shownArea();
        for (int n = 1; n <= 4; ++n)
            setPoint(area, n, QPoint());
        storeArea(area);
    }
    m_bSelected = false;
    m_bAreaDone = false;
    m_selectBox = QRect();
    // An area being placed ends with the delete: the next click starts afresh.
    m_nEditMode = -1;
    m_nPointCount = 0;
    m_bDrawing = false;
    update();
}
