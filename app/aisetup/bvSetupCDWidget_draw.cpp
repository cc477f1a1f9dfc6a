// The crowd or queue detection area on the picture: a closed polygon of eight corners, placed
// click by click, selected with its tick box, dragged by a corner or as a whole, and flagged when
// its edges cross. The corners live only in the shown channel's value entry, in device units.
#include "aisetup/bvSetupCDWidget.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QMouseEvent>
#include <QPainter>

using namespace RuleDrawing;

bool bvSetupCDWidget::fullScreen() const
{
    return ui->m_ComboxDTyperange->currentText() == LoadStringFromID(1624);
}

QJsonObject bvSetupCDWidget::shownArea() const
{
    return m_valueMap.value(m_curChannel).value(QStringLiteral("rule_info")).toJsonObject().value(QStringLiteral("rule_rect")).toObject();
}

void bvSetupCDWidget::storeArea(const QJsonObject &area)
{
    ValueEntry &entry = m_valueMap[m_curChannel];
    QJsonObject rule = entry.value(QStringLiteral("rule_info")).toJsonObject();
    rule.insert(QStringLiteral("rule_rect"), area);
    entry.insert(QStringLiteral("rule_info"), rule);
}

void bvSetupCDWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QWidget *channelBox = ui->m_ComboxChannel_3;
    if (!beginPicture(p, channelBox->x() + channelBox->width() + 30) || fullScreen())
        return;
    const std::optional<Scale> scale = shapeScale("rule_rect");
    if (!scale)
        return;
    const QJsonObject area = shownArea();
    if (point(area, 1).isNull() && point(area, 2).isNull())
        return;  // no polygon
    if (drawOutline(p, *scale, area, 8, m_bDrawing, m_bSelected) < 8 || m_bDrawing)
        return;
    m_bAreaDone = true;
    const QPoint v1 = scale->toPicture(point(area, 1));
    m_selectBox = tickBox(v1, m_pixmap.size());
    drawTickBox(p, m_selectBox, m_bSelected);
    drawBoxLabel(p, v1, m_pixmap.size(), LoadStringFromID(1061));
    RuleGeometry::Polygon8 corners;
    for (int n = 1; n <= 8; ++n)
        corners[std::size_t(n - 1)] = point(area, n);
    if (!RuleGeometry::judgeRuleRect(corners))
        drawZoneWarning(p);
}

void bvSetupCDWidget::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    const std::optional<Scale> scale = shapeScale("rule_rect");
    // Without a usable maximum the area is left as the device sent it.
    if (!at || !scale || !m_valueMap.contains(m_curChannel))
        return;
    const QPoint p = *at;
    if (m_nEditMode == -1) {
        if (fullScreen())
            return;
        if (!m_bAreaDone) {
            m_nPointCount = 0;
            m_nEditMode = 0;
            m_bDrawing = true;
        } else if (m_selectBox.isValid() && m_selectBox.contains(p)) {
            m_bSelected = !m_bSelected;
            update();
            return;
        } else {
            if (m_bSelected) {
                const QJsonObject area = shownArea();
                RuleGeometry::Polygon8 corners;
                for (int n = 1; n <= 8 && m_nEditMode == -1; ++n) {
                    corners[std::size_t(n - 1)] = scale->toPicture(point(area, n));
                    if (handle(corners[std::size_t(n - 1)]).contains(p))
                        m_nEditMode = n;
                }
                if (m_nEditMode == -1) {
                    for (int n = 1; n <= 8; ++n)
                        corners[std::size_t(n - 1)] = scale->toPicture(point(area, n));
                    if (RuleGeometry::judgeIfMove(p, corners))
                        m_nEditMode = 9;
                }
            }
            if (m_nEditMode == -1) {
                update();
                return;
            }
        }
    }
    m_lastPoint = p;
    if (m_nEditMode == 0 && m_nPointCount < 8) {
        ++m_nPointCount;
        QJsonObject area = shownArea();
        setPoint(area, m_nPointCount, scale->toDevice(p));
        storeArea(area);
    }
    update();
}

void bvSetupCDWidget::mouseMoveEvent(QMouseEvent *event)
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
        if (m_nPointCount <= 7)
            setPoint(area, m_nPointCount + 1, scale->toDevice(m_curPoint));
    } else if (m_nEditMode >= 1 && m_nEditMode <= 8) {
        setPoint(area, m_nEditMode, scale->toDevice(m_curPoint));
    } else if (m_nEditMode == 9) {
        bool ok = true;
        for (int n = 1; n <= 8 && ok; ++n) {
            const QPoint moved = scale->toPicture(point(area, n)) + d;
            ok = moved.x() > 0 && moved.x() <= scale->w && moved.y() > 0 && moved.y() <= scale->h;
        }
        if (ok) {
            const QPoint step = scale->deviceStep(d);
            for (int n = 1; n <= 8; ++n)
                setPoint(area, n, point(area, n) + step);
        }
    }
    storeArea(area);
    m_lastPoint = m_curPoint;
    update();
}

void bvSetupCDWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (m_nEditMode != 0 || m_nPointCount == 8) {
        m_nEditMode = -1;
        m_nPointCount = 0;
        m_bDrawing = false;
    }
    update();
}

void bvSetupCDWidget::deleteRect()
{
    // A channel the device did not serve gets no invented entry: it would go out in the Set.
    if (m_valueMap.contains(m_curChannel)) {
        QJsonObject area = shownArea();
        for (int n = 1; n <= 8; ++n)
            setPoint(area, n, QPoint());
        storeArea(area);
    }
    m_bSelected = false;
    m_bAreaDone = false;
    m_selectBox = QRect();
    m_nEditMode = -1;
    m_nPointCount = 0;
    m_bDrawing = false;
    update();
}
