// The perimeter zones on the picture: up to four, one per rule, each with a numbered tick box at
// its first corner and, on every side, the side marks and the arrows of the rule's direction. A
// new zone is placed corner by corner for the rule in the rule number box (the next corner
// follows the mouse); a ticked zone is dragged by a corner or as a whole. Every edit goes into
// the shown channel's value entry at once, in the rule's own device scale.
#include "aisetup/bvSetupPidWidget.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace RuleDrawing;

bvSetupPidWidget::bvSetupPidWidget(QWidget *parent) : BvFourRulePage({"rule_rect", 4, "chn_pid", false}, parent)
{
    // Moves arrive without a pressed button: the next corner follows the mouse while placing.
    setMouseTracking(true);
}

QJsonObject bvSetupPidWidget::sentRule(const QJsonObject &rule) const
{
    QJsonObject out = rule;
    out.insert(QStringLiteral("rule_rect"), sentZone(rule.value(QStringLiteral("rule_rect")).toObject(), 4));
    return out;
}

int bvSetupPidWidget::selectedRule() const
{
    for (int n = 1; n <= kRules; ++n)
        if (m_bSelected[std::size_t(n - 1)])
            return n;
    return 0;
}

void bvSetupPidWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!beginPicture(p, ui->m_BtnDelete->x() - (m_pixmap.width() - 180) / 2))
        return;
    const int current = m_curRuleNumber.toInt();
    bool warn = false;
    // Rules without a zone are skipped, so the zones after them still paint and take clicks.
    for (int n = 1; n <= kRules; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const QJsonObject zone = ruleShape(n);
        const std::optional<Scale> scale = shapeScale(ruleKey(n), "rule_rect");
        if (!scale || (point(zone, 1).isNull() && point(zone, 2).isNull()))
            continue;
        const bool placing = n == current && m_bDrawing;
        if (drawOutline(p, *scale, zone, 4, placing, m_bSelected[i]) < 4 || placing)
            continue;  // a zone being placed gets no box, marks or warning
        m_bDone[i] = true;
        const QPoint P1 = scale->toPicture(point(zone, 1));
        m_selectBox[i] = tickBox(P1, m_pixmap.size());
        drawTickBox(p, m_selectBox[i], m_bSelected[i]);
        drawNumberDisc(p, P1, m_pixmap.size(), n);
        const QString direction = rule(n).value(QStringLiteral("rule_type")).toString();
        for (int k = 1; k <= 4; ++k) {
            const QPoint a = scale->toPicture(point(zone, k)), b = scale->toPicture(point(zone, k % 4 + 1));
            // On a zone's sides the first end of the perpendicular is always "B".
            QPoint B, A;
            RuleGeometry::getVerline(a, b, B, A);
            p.setPen(pen(kUnselected, 1));
            p.drawText(A + QPoint(1, 1), QStringLiteral("A"));
            p.drawText(B + QPoint(1, 1), QStringLiteral("B"));
            const QPoint middle((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
            p.setPen(pen(kArrow, 1));
            if (direction == QLatin1String("A->B") || direction == QLatin1String("A<-->B"))
                drawArrow(p, middle, B);
            if (direction == QLatin1String("B->A") || direction == QLatin1String("A<-->B"))
                drawArrow(p, middle, A);
        }
        warn = warn || !zoneValid(zone, 4);
    }
    if (warn)
        drawZoneWarning(p);
}

void bvSetupPidWidget::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at || !m_valueMap.contains(m_curChannel))
        return;
    const QPoint p = *at;
    event->accept();
    if (m_nEditMode == -1) {
        for (int n = 1; n <= kRules; ++n) {
            const std::size_t i = std::size_t(n - 1);
            if (!m_bDone[i])
                continue;
            if (m_selectBox[i].isValid() && m_selectBox[i].contains(p)) {
                m_bSelected[i] = !m_bSelected[i];
                if (m_bSelected[i])
                    for (std::size_t other = 0; other < m_bSelected.size(); ++other)
                        m_bSelected[other] = other == i;
                update();
                return;
            }
            const std::optional<Scale> scale = shapeScale(ruleKey(n), "rule_rect");
            if (!m_bSelected[i] || !scale)
                continue;
            const QJsonObject zone = ruleShape(n);
            m_nEditMode = cornerAt(*scale, zone, 4, p);
            if (m_nEditMode == 0) {
                const QPoint c1 = scale->toPicture(point(zone, 1)), c2 = scale->toPicture(point(zone, 2)),
                             c3 = scale->toPicture(point(zone, 3)), c4 = scale->toPicture(point(zone, 4));
                m_nEditMode = RuleGeometry::judgeIfMove(p, c1, c2, c3, c4) ? 5 : -1;
            }
        }
        if (m_nEditMode == -1) {
            const int n = m_curRuleNumber.toInt();
            const bool valid = n >= 1 && n <= kRules && shapeScale(ruleKey(n), "rule_rect");
            if (!valid || m_bDone[std::size_t(n - 1)] || selectedRule() != 0) {
                update();
                return;
            }
            m_bDrawing = true;
            m_nPointCount = 0;
            m_nEditMode = 0;
        }
    }
    m_pressPoint = m_lastPoint = p;
    const int n = m_curRuleNumber.toInt();
    if (m_nEditMode == 0 && m_nPointCount < 4 && n >= 1 && n <= kRules) {
        if (const std::optional<Scale> scale = shapeScale(ruleKey(n), "rule_rect")) {
            ++m_nPointCount;
            QJsonObject zone = ruleShape(n);
            setPoint(zone, m_nPointCount, scale->toDevice(p));
            storeRuleShape(n, zone);
        }
    }
    update();
}

void bvSetupPidWidget::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at)
        return;
    m_curPoint = *at;
    const QPoint d = m_curPoint - m_lastPoint;
    if ((std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3) || !m_valueMap.contains(m_curChannel))
        return;
    const int n = m_nEditMode == 0 ? m_curRuleNumber.toInt() : selectedRule();
    const std::optional<Scale> scale = n >= 1 && n <= kRules ? shapeScale(ruleKey(n), "rule_rect") : std::nullopt;
    if (scale && m_nEditMode >= 0) {
        QJsonObject zone = ruleShape(n);
        if (m_nEditMode == 0) {
            if (m_nPointCount <= 3)
                setPoint(zone, m_nPointCount + 1, scale->toDevice(m_curPoint));
        } else if (m_nEditMode <= 4) {
            setPoint(zone, m_nEditMode, scale->toDevice(m_curPoint));
        } else {
            moveShape(zone, 4, *scale, d);  // refused whole when a corner would leave the picture
        }
        storeRuleShape(n, zone);
    }
    m_lastPoint = m_curPoint;
    update();
    event->accept();
}

void bvSetupPidWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The first clicks of a new zone keep it going; the fourth ends it.
    if (m_nEditMode != 0 || m_nPointCount == 4) {
        m_nPointCount = 0;
        m_nEditMode = -1;
        m_bDrawing = false;
    }
    update();
    event->accept();
}
