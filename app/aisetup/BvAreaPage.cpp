#include "aisetup/BvAreaPage.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"

#include <QMouseEvent>
#include <QPainter>

using namespace RuleDrawing;

BvAreaPage::BvAreaPage(int corners, QWidget *parent) : BvRulePage(parent), m_corners(corners) {}

QJsonObject BvAreaPage::shownArea() const
{
    return m_valueMap.value(m_curChannel).value(QStringLiteral("rule_info")).toJsonObject().value(QStringLiteral("rule_rect")).toObject();
}

void BvAreaPage::storeArea(const QJsonObject &area)
{
    ValueEntry &entry = m_valueMap[m_curChannel];
    QJsonObject rule = entry.value(QStringLiteral("rule_info")).toJsonObject();
    rule.insert(QStringLiteral("rule_rect"), area);
    entry.insert(QStringLiteral("rule_info"), rule);
}

void BvAreaPage::paintArea(QPainter &p)
{
    const std::optional<Scale> scale = shapeScale("rule_rect");
    const QJsonObject area = shownArea();
    if (!areaShown() || !scale || (point(area, 1).isNull() && point(area, 2).isNull()))
        return;  // no area
    if (drawOutline(p, *scale, area, m_corners, m_bDrawing, m_bSelected) < m_corners || m_bDrawing)
        return;
    m_bAreaDone = true;
    const QPoint v1 = scale->toPicture(point(area, 1));
    m_selectBox = tickBox(v1, m_pixmap.size());
    drawTickBox(p, m_selectBox, m_bSelected);
    drawBoxLabel(p, v1, m_pixmap.size(), LoadStringFromID(1061));
    if (!zoneValid(area, m_corners))
        drawZoneWarning(p);
}

void BvAreaPage::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    const std::optional<Scale> scale = shapeScale("rule_rect");
    // Without a usable maximum the area is left as the device sent it.
    if (!at || !scale || !m_valueMap.contains(m_curChannel))
        return;
    const QPoint p = *at;
    if (m_nEditMode == -1) {
        if (!areaShown())
            return;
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
            m_nEditMode = cornerAt(*scale, area, m_corners, p);
            if (m_nEditMode == 0) {
                RuleGeometry::Polygon8 c{};
                for (int n = 1; n <= m_corners; ++n)
                    c[std::size_t(n - 1)] = scale->toPicture(point(area, n));
                const bool inside = m_corners == 4 ? RuleGeometry::judgeIfMove(p, c[0], c[1], c[2], c[3]) : RuleGeometry::judgeIfMove(p, c);
                m_nEditMode = inside ? m_corners + 1 : -1;
            }
        }
        if (m_nEditMode == -1) {
            update();
            return;
        }
    }
    m_pressPoint = m_lastPoint = p;
    if (m_nEditMode == 0 && m_nPointCount < m_corners) {
        ++m_nPointCount;
        QJsonObject area = shownArea();
        setPoint(area, m_nPointCount, scale->toDevice(p));
        storeArea(area);
    }
    update();
}

void BvAreaPage::mouseMoveEvent(QMouseEvent *event)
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
        if (m_nPointCount < m_corners)
            setPoint(area, m_nPointCount + 1, scale->toDevice(m_curPoint));
    } else if (m_nEditMode >= 1 && m_nEditMode <= m_corners) {
        setPoint(area, m_nEditMode, scale->toDevice(m_curPoint));
    } else if (m_nEditMode == m_corners + 1) {
        moveShape(area, m_corners, *scale, d);
    }
    storeArea(area);
    m_lastPoint = m_curPoint;
    update();
}

void BvAreaPage::mouseReleaseEvent(QMouseEvent *)
{
    // The first clicks of a new area keep it going; the last one ends it.
    if (m_nEditMode != 0 || m_nPointCount == m_corners) {
        m_nPointCount = 0;
        m_nEditMode = -1;
        m_bDrawing = false;
    }
    update();
}

void BvAreaPage::resetSelection()
{
    m_bSelected = false;
    m_bAreaDone = false;
    m_selectBox = QRect();
}

void BvAreaPage::deleteArea()
{
    // A channel the device did not serve gets no invented entry: it would go out in the Set.
    if (m_valueMap.contains(m_curChannel)) {
        QJsonObject area = shownArea();
        for (int n = 1; n <= m_corners; ++n)
            setPoint(area, n, QPoint());
        storeArea(area);
    }
    resetSelection();
    // An area being placed ends with the delete: the next click starts afresh.
    endEdit();
    update();
}

void BvAreaPage::endEdit()
{
    m_nEditMode = -1;
    m_nPointCount = 0;
    m_bDrawing = false;
}
