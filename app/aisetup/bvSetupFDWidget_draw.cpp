// The face detection rule on the picture: a four-corner zone placed corner by corner, or a
// directed line, each selected with its tick box and then dragged by a point or as a whole. The
// points live only in the shown channel's value entry, each shape in its own device scale.
#include "aisetup/bvSetupFDWidget.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QMouseEvent>
#include <QPainter>

using namespace RuleDrawing;

// An absent channel or an absent "rule_info" gives an empty object, because value() returns a
// default instead of failing. The callers can then read shapes from it without checking first.
QJsonObject bvSetupFDWidget::shownRule() const
{
    return m_valueMap.value(m_curChannel).value(QStringLiteral("rule_info")).toJsonObject();
}

// Writes through operator[], which would create an entry for an unknown channel. The mouse
// handlers therefore check m_valueMap.contains(m_curChannel) before they come here.
void bvSetupFDWidget::storeRule(const QJsonObject &rule)
{
    m_valueMap[m_curChannel].insert(QStringLiteral("rule_info"), rule);
}

void bvSetupFDWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QWidget *channelBox = ui->m_CombFDchannel;
    if (!beginPicture(p, channelBox->x() + channelBox->width() + 30))
        return;
    // The choice follows the texts shown in the boxes, not the stored rule, so a new selection
    // counts at the next repaint. Any kind other than text 1622 goes to the line.
    if (ui->m_CombFDruleKind->currentText() == LoadStringFromID(1622)) {
        if (ui->m_CombFDdetectionRange->currentText() != LoadStringFromID(1624))
            paintZone(p);
    } else {
        paintLine(p);
    }
}

void bvSetupFDWidget::paintZone(QPainter &p)
{
    const std::optional<Scale> scale = shapeScale("rule_rect");
    const QJsonObject zone = shownRule().value(QStringLiteral("rule_rect")).toObject();
    // A zone whose first two corners are both (0,0) counts as not placed. One corner away from the
    // origin is enough to draw the outline while it is still growing.
    if (!scale || (point(zone, 1).isNull() && point(zone, 2).isNull()))
        return;
    if (drawOutline(p, *scale, zone, 4, m_bDrawing, m_bRectSelected) < 4 || m_bDrawing)
        return;
    // Painting is what marks the zone as complete and sets its tick box. mousePressEvent relies on
    // both, so a finished zone can be picked only after it has been painted once.
    m_bRectDone = true;
    const QPoint v1 = scale->toPicture(point(zone, 1));
    m_rectSelectBox = tickBox(v1, m_pixmap.size());
    drawTickBox(p, m_rectSelectBox, false);
    drawBoxLabel(p, v1, m_pixmap.size(), LoadStringFromID(1061));
    if (m_bRectSelected)
        drawTick(p, m_rectSelectBox);
    if (!RuleGeometry::judgeRuleRect(point(zone, 1), point(zone, 2), point(zone, 3), point(zone, 4)))
        drawZoneWarning(p);
}

void bvSetupFDWidget::paintLine(QPainter &p)
{
    const std::optional<Scale> scale = shapeScale("rule_line");
    const QJsonObject line = shownRule().value(QStringLiteral("rule_line")).toObject();
    // Equal ends mean that there is no line, including the (0,0) pair that mouseReleaseEvent
    // writes for a line without length.
    if (!scale || point(line, 1) == point(line, 2))
        return;
    m_bLineDone = true;
    const QPoint P1 = scale->toPicture(point(line, 1)), P2 = scale->toPicture(point(line, 2));
    p.setPen(pen(m_bLineSelected ? kSelected : kUnselected, 1));
    p.drawLine(P1, P2);
    if (m_bLineSelected) {
        drawHandle(p, P1);
        drawHandle(p, P2);
    }
    m_lineSelectBox = tickBox(P1, m_pixmap.size());
    drawTickBox(p, m_lineSelectBox, false);
    drawNumberDisc(p, P1, m_pixmap.size());
    QPoint e1, e2;
    RuleGeometry::getVerline(P1, P2, e1, e2);
    p.setPen(pen(kUnselected, 1));
    p.drawText(e2 + QPoint(1, 1), QStringLiteral("A"));
    p.drawText(e1 + QPoint(1, 1), QStringLiteral("B"));
    // "A" is written at e2 and "B" at e1, so the arrow for "A->B" runs from the middle of the line
    // towards e1. With ends (100,40) and (200,80) it starts at (150,60). Any other direction text
    // gets no arrow.
    const QString direction = ui->m_CombFDruleType->currentText();
    if (direction == QLatin1String("A->B") || direction == QLatin1String("B->A"))
        drawArrow(p, QPoint((P1.x() + P2.x()) / 2, (P1.y() + P2.y()) / 2), direction == QLatin1String("A->B") ? e1 : e2);
    // The tick comes last so that the number disc, drawn near the same end, does not cover it.
    if (m_bLineSelected)
        drawTick(p, m_lineSelectBox);
}

void bvSetupFDWidget::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at || !m_valueMap.contains(m_curChannel))
        return;
    const QPoint p = *at;
    const QString kind = ui->m_CombFDruleKind->currentText();
    const QJsonObject rule = shownRule();
    const std::optional<Scale> zoneScale = shapeScale("rule_rect"), lineScale = shapeScale("rule_line");
    // Only an idle press (-1) chooses a mode: 0 places zone corners, 1 to 4 drag that corner, 5
    // moves the zone, 6 draws a new line, 7 and 8 drag a line end, 9 moves the line. Mode 0 lasts
    // over several clicks, so later presses skip this choice.
    if (m_nEditMode == -1) {
        if (kind == LoadStringFromID(1623)) {
            if (!lineScale)
                return;  // no usable maximum: the line is left as the device sent it
            const QJsonObject line = rule.value(QStringLiteral("rule_line")).toObject();
            const QPoint P1 = lineScale->toPicture(point(line, 1)), P2 = lineScale->toPicture(point(line, 2));
            if (!m_bLineDone) {
                m_nEditMode = 6;
            } else if (m_lineSelectBox.isValid() && m_lineSelectBox.contains(p)) {
                // Toggling returns with the mode still at -1, so the same press cannot also start
                // a drag.
                m_bLineSelected = !m_bLineSelected;
                update();
                return;
            } else if (m_bLineSelected) {
                if (handle(P1).contains(p))
                    m_nEditMode = 7;
                else if (handle(P2).contains(p))
                    m_nEditMode = 8;
                else if (inLineBand(p, P1, P2))
                    m_nEditMode = 9;
            }
        } else if (kind == LoadStringFromID(1622)) {
            if (ui->m_CombFDdetectionRange->currentText() == LoadStringFromID(1624) || !zoneScale)
                return;
            const QJsonObject zone = rule.value(QStringLiteral("rule_rect")).toObject();
            if (m_bRectDone) {
                if (m_rectSelectBox.isValid() && m_rectSelectBox.contains(p)) {
                    m_bRectSelected = !m_bRectSelected;
                    update();
                    return;
                }
                if (m_bRectSelected) {
                    QPoint c[4];
                    for (int n = 1; n <= 4; ++n)
                        c[n - 1] = zoneScale->toPicture(point(zone, n));
                    for (int n = 1; n <= 4 && m_nEditMode == -1; ++n)
                        if (handle(c[n - 1]).contains(p))
                            m_nEditMode = n;
                    // The inside of the zone is tried only when no corner handle was hit, so a
                    // press on a handle reshapes the zone instead of moving it.
                    if (m_nEditMode == -1 && RuleGeometry::judgeIfMove(p, c[0], c[1], c[2], c[3]))
                        m_nEditMode = 5;
                }
            } else {
                m_nPointCount = 0;
                m_nEditMode = 0;
                m_bDrawing = true;
            }
        }
    }
    if (m_nEditMode != -1) {
        m_pressPoint = m_lastPoint = p;
        // Each press in mode 0 fixes one corner. The first click raises the count from 0 to 1 and
        // stores corner 1; the fourth stores corner 4, after which the release ends the placing.
        if (m_nEditMode == 0 && zoneScale && m_nPointCount < 4) {
            ++m_nPointCount;
            QJsonObject r = rule;
            QJsonObject zone = r.value(QStringLiteral("rule_rect")).toObject();
            setPoint(zone, m_nPointCount, zoneScale->toDevice(p));
            r.insert(QStringLiteral("rule_rect"), zone);
            storeRule(r);
        }
    }
    update();
}

void bvSetupFDWidget::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at)
        return;
    m_curPoint = *at;
    const QPoint d = m_curPoint - m_lastPoint;
    // Steps of up to 3 pixels on both axes are ignored: (3,3) does nothing, (4,0) passes.
    // m_lastPoint stays put meanwhile, so a slow drag adds up until it passes.
    if ((std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3) || !m_valueMap.contains(m_curChannel))
        return;
    QJsonObject rule = shownRule();
    QJsonObject zone = rule.value(QStringLiteral("rule_rect")).toObject();
    QJsonObject line = rule.value(QStringLiteral("rule_line")).toObject();
    const std::optional<Scale> zoneScale = shapeScale("rule_rect"), lineScale = shapeScale("rule_line");
    // Moves a shape whole or not at all: with s.w at 400, a point at x 395 and a step of 6 gives
    // 401, and no point moves. One device step is added to each point, so rounding cannot change
    // the form.
    auto moveAll = [&](QJsonObject &shape, int points, const Scale &s) {
        for (int n = 1; n <= points; ++n) {
            const QPoint moved = s.toPicture(point(shape, n)) + d;
            if (moved.x() < 0 || moved.x() > s.w || moved.y() < 0 || moved.y() > s.h)
                return;  // refused whole
        }
        const QPoint step = s.deviceStep(d);
        for (int n = 1; n <= points; ++n)
            setPoint(shape, n, point(shape, n) + step);
    };
    // The corner after the last clicked one follows the mouse: with two corners placed, corner 3
    // is rewritten on each move until the next press fixes it.
    if (zoneScale && m_nEditMode == 0 && m_nPointCount <= 3)
        setPoint(zone, m_nPointCount + 1, zoneScale->toDevice(m_curPoint));
    else if (zoneScale && m_nEditMode >= 1 && m_nEditMode <= 4)
        setPoint(zone, m_nEditMode, zoneScale->toDevice(m_curPoint));
    else if (zoneScale && m_nEditMode == 5)
        moveAll(zone, 4, *zoneScale);
    else if (lineScale && m_nEditMode == 6) {
        setPoint(line, 1, lineScale->toDevice(m_pressPoint));
        setPoint(line, 2, lineScale->toDevice(m_curPoint));
    } else if (lineScale && (m_nEditMode == 7 || m_nEditMode == 8)) {
        // Mode 7 gives end 1 and other 2, mode 8 gives end 2 and other 1. The ends are compared in
        // device units, since two picture points can fall on one device point, and equal ends
        // would make paintLine drop the line.
        const int end = m_nEditMode - 6, other = 3 - end;
        QPoint moved = lineScale->toDevice(m_curPoint);
        if (moved == point(line, other))
            moved += QPoint(1, 1);  // the ends never meet
        setPoint(line, end, moved);
    } else if (lineScale && m_nEditMode == 9)
        moveAll(line, 2, *lineScale);
    rule.insert(QStringLiteral("rule_rect"), zone);
    rule.insert(QStringLiteral("rule_line"), line);
    storeRule(rule);
    m_lastPoint = m_curPoint;
    update();
}

void bvSetupFDWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (m_nEditMode == 6 && m_valueMap.contains(m_curChannel)) {
        QJsonObject rule = shownRule();
        QJsonObject line = rule.value(QStringLiteral("rule_line")).toObject();
        // A click without a drag, or one too short to reach another device point, leaves equal
        // ends. Both are set to (0,0), the form of a line that was not drawn.
        if (point(line, 1) == point(line, 2)) {
            setPoint(line, 1, QPoint());
            setPoint(line, 2, QPoint());
            rule.insert(QStringLiteral("rule_line"), line);
            storeRule(rule);
        }
    }
    // Placing a zone outlives the release of each click and ends only with the fourth corner.
    // Every other mode ends here.
    if (m_nEditMode != 0 || m_nPointCount == 4) {
        m_nPointCount = 0;
        m_nEditMode = -1;
        m_bDrawing = false;
    }
    update();
}
