// The crossing lines on the picture: up to four, one per rule, each with its side marks, the
// arrows of its direction and a numbered tick box at its start. A new line is drawn for the rule
// chosen in the rule number box while that rule has none and no line is ticked; a ticked line is
// dragged by an end or as a whole. Every edit goes into the shown channel's value entry at once,
// in the rule's own device scale.
#include "aisetup/bvSetupLcdWidget.h"

#include "aisetup/RuleDrawing.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace RuleDrawing;

bvSetupLcdWidget::bvSetupLcdWidget(QWidget *parent) : BvFourRulePage({"rule_line", 2, "chn_lcd", true}, parent) {}

void bvSetupLcdWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!beginPicture(p, ui->m_BtnDelete->x() - (m_pixmap.width() - 180) / 2))
        return;
    const int current = m_curRuleNumber.toInt();
    for (int n = 1; n <= kRules; ++n) {
        const QJsonObject line = ruleShape(n);
        const std::optional<Scale> scale = shapeScale(ruleKey(n), "rule_line");
        if (!scale || point(line, 1) == point(line, 2))
            continue;
        const std::size_t i = std::size_t(n - 1);
        const QPoint P1 = scale->toPicture(point(line, 1)), P2 = scale->toPicture(point(line, 2));
        const QString direction = m_valueMap.value(m_curChannel).value(ruleKey(n)).toJsonObject().value(QStringLiteral("rule_type")).toString();
        drawDirectedLine(p, P1, P2, m_bSelected[i], direction);
        // The line being drawn gets no tick box, and the rules after it wait for the release.
        if (n == current && m_bDrawing)
            break;
        m_bDone[i] = true;
        m_selectBox[i] = tickBox(P1, m_pixmap.size());
        drawTickBox(p, m_selectBox[i], m_bSelected[i]);
        drawNumberDisc(p, P1, m_pixmap.size(), n);
    }
}

void bvSetupLcdWidget::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at || !m_valueMap.contains(m_curChannel))
        return;
    const QPoint p = *at;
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
            event->accept();
            return;
        }
        const std::optional<Scale> scale = shapeScale(ruleKey(n), "rule_line");
        if (!m_bSelected[i] || !scale)
            continue;
        const QJsonObject line = ruleShape(n);
        const QPoint P1 = scale->toPicture(point(line, 1)), P2 = scale->toPicture(point(line, 2));
        if (handle(P1).contains(p))
            m_nEditMode = 1;
        else if (handle(P2).contains(p))
            m_nEditMode = 2;
        else if (inLineBand(p, P1, P2))
            m_nEditMode = 3;
    }
    if (m_nEditMode == -1) {
        const int n = m_curRuleNumber.toInt();
        const bool anyTicked = std::find(m_bSelected.begin(), m_bSelected.end(), true) != m_bSelected.end();
        if (n >= 1 && n <= kRules && !m_bDone[std::size_t(n - 1)] && !anyTicked) {
            m_bDrawing = true;
            m_nEditMode = 0;
            m_pressPoint = m_lastPoint = p;
        }
    } else {
        m_pressPoint = m_lastPoint = p;
    }
    event->accept();
}

void bvSetupLcdWidget::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at)
        return;
    m_curPoint = *at;
    const QPoint d = m_curPoint - m_lastPoint;
    if ((std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3) || !m_valueMap.contains(m_curChannel))
        return;
    for (int n = 1; n <= kRules; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const bool target = m_nEditMode == 0 ? n == m_curRuleNumber.toInt() : (m_nEditMode > 0 && m_bSelected[i]);
        const std::optional<Scale> scale = shapeScale(ruleKey(n), "rule_line");
        if (!target || !scale)
            continue;
        QJsonObject line = ruleShape(n);
        if (m_nEditMode == 3) {
            if (!moveShape(line, 2, *scale, d))
                continue;
        } else if (m_nEditMode == 1 || m_nEditMode == 2) {
            const int end = m_nEditMode, other = 3 - end;
            QPoint moved = scale->toDevice(m_curPoint);
            if (moved == point(line, other))
                moved += QPoint(1, 1);  // the ends never meet
            setPoint(line, end, moved);
        } else {
            setPoint(line, 1, scale->toDevice(m_pressPoint));
            setPoint(line, 2, scale->toDevice(m_curPoint));
        }
        storeRuleShape(n, line);
    }
    m_lastPoint = m_curPoint;
    update();
    event->accept();
}

void bvSetupLcdWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const int n = m_curRuleNumber.toInt();
    if (m_nEditMode == 0 && n >= 1 && n <= kRules && m_valueMap.contains(m_curChannel)) {
        QJsonObject line = ruleShape(n);
        if (point(line, 1) == point(line, 2)) {
            setPoint(line, 1, QPoint());
            setPoint(line, 2, QPoint());
            storeRuleShape(n, line);
        }
    }
    m_bDrawing = false;
    m_nEditMode = -1;
    // The new line's tick box, and the rules hidden while it was drawn, come back at once.
    update();
    event->accept();
}
