// The cross counting rule on the picture: painting the counting line with its side marks, its
// direction arrow, the tick box and the zone, and editing them with the mouse. The points live
// only in the shown channel's value entry, in device coordinates; the zone's corners are also
// kept in the line's own frame (m_midRect) so that the zone follows the line.
#include "aisetup/BvCountingRulePage.h"

#include "aisetup/RuleDrawing.h"
#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace RuleDrawing;

namespace {

double lineLength(const QPoint &a, const QPoint &b)
{
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

const struct
{
    const char *word;
    int text;
} kCounted[] = {{"Motion", 146}, {"Person", 1507}, {"Vehicle", 1007}};

}  // namespace

QString BvCountingRulePage::countedText(const QString &word)
{
    for (const auto &t : kCounted)
        if (word == QLatin1String(t.word))
            return LoadStringFromID(t.text);
    return word;
}

QString BvCountingRulePage::countedWord(const QString &text)
{
    for (const auto &t : kCounted)
        if (text == LoadStringFromID(t.text))
            return QLatin1String(t.word);
    return text;
}

BvCountingRulePage::BvCountingRulePage(QWidget *parent) : BvRulePage(parent)
{
    m_opaquePictureRepaints = true;
}

std::optional<QVariant> BvCountingRulePage::countingValue(const QString &k, const QJsonValue &v)
{
    if (k == QLatin1String("type") || k == QLatin1String("start_time") || k == QLatin1String("end_time"))
        return v.toString();
    if (k == QLatin1String("alarm_num") || k == QLatin1String("sensitivity"))
        return v.toInt();
    if (k == QLatin1String("switch") || k == QLatin1String("iva_lines") || k == QLatin1String("reset_count"))
        return v.toBool();
    if (k == QLatin1String("rule_info"))
        return v.toObject().value(QStringLiteral("rule_number1")).toObject();
    return std::nullopt;
}

std::optional<QJsonValue> BvCountingRulePage::countingSent(const QString &k, const QVariant &v)
{
    if (k == QLatin1String("switch") || k == QLatin1String("iva_lines") || k == QLatin1String("reset_count"))
        return v.toBool();
    if (k == QLatin1String("type") || k == QLatin1String("start_time") || k == QLatin1String("end_time"))
        return v.toString();
    if (k == QLatin1String("alarm_num") || k == QLatin1String("sensitivity"))
        return v.toInt();
    if (k == QLatin1String("rule_info"))
        return sentSingleRule(v, 4, true);
    return std::nullopt;
}

void BvCountingRulePage::resetDrawingState()
{
    m_bSelected = false;
    m_bLineDone = false;
    m_selectBox = QRect();
}

struct BvCountingRulePage::Shapes
{
    QJsonObject rule;  // the value entry's rule
    std::optional<Scale> line, zone;
    QPoint lineEnd(int i) const { return point(rule.value(QStringLiteral("rule_line")).toObject(), i + 1); }
    QPoint corner(int i) const { return point(rule.value(QStringLiteral("rule_rect")).toObject(), i + 1); }
};

std::optional<BvCountingRulePage::Shapes> BvCountingRulePage::shapes() const
{
    const auto value = m_valueMap.find(m_curChannel);
    if (value == m_valueMap.end())
        return std::nullopt;
    Shapes s;
    s.rule = value->value(QStringLiteral("rule_info")).toJsonObject();
    s.line = shapeScale("rule_line");
    s.zone = shapeScale("rule_rect");
    return s;
}

void BvCountingRulePage::storeRule(const QJsonObject &rule)
{
    m_valueMap[m_curChannel].insert(QStringLiteral("rule_info"), rule);
}

namespace {
// The smallest rectangle holding every pixel of the layer that is not fully transparent.
QRect paintedBounds(const QImage &layer)
{
    int top = layer.height(), bottom = -1, left = layer.width(), right = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        int x = 0;
        while (x < layer.width() && row[x] == 0)
            ++x;
        if (x == layer.width())
            continue;
        int last = layer.width() - 1;
        while (row[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
}  // namespace

void BvCountingRulePage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const bool pictureOnly = takePictureOnlyRepaint();
    const QPoint origin = pictureOriginNow();
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        // A picture's repaint left the background to this paint: it is filled wherever the
        // picture does not cover what is repainted.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        const bool drawn = m_valueMap.contains(m_curChannel) && m_rangeMap.contains(m_curChannel);
        const QRegion bare = drawn ? event->region() - QRect(origin, m_pixmap.size()) : event->region();
        for (const QRect &r : bare)
            p.fillRect(r, palette().brush(backgroundRole()));
    }
    if (!beginPicture(p, origin))
        return;
    // The rule is drawn into a layer of its own, which a new picture only composites again: its
    // antialiased lines cost several times the picture itself. Any other repaint, and any change
    // of what the rule is drawn from, draws it afresh.
    const RuleLayerKey key{m_rangeMap, m_valueMap, m_curChannel, m_pixmap.size(), m_bSelected, m_bDrawing};
    if (!pictureOnly || !QRect(m_picOrigin, m_pixmap.size()).contains(event->rect()) || !m_ruleLayerKey.same(key)) {
        m_ruleLayer = QImage(m_pixmap.size(), QImage::Format_ARGB32_Premultiplied);
        m_ruleLayer.fill(Qt::transparent);
        QPainter layer(&m_ruleLayer);
        layer.setFont(p.font());
        layer.setRenderHints(p.renderHints());
        m_ruleWarns = drawRule(layer);
        layer.end();
        m_ruleBounds = paintedBounds(m_ruleLayer);
        m_ruleLayerKey = key;
    }
    if (!m_ruleBounds.isEmpty())
        p.drawImage(m_ruleBounds.topLeft(), m_ruleLayer, m_ruleBounds);  // the rule's pixels alone
    if (m_ruleWarns)
        drawWarning(p);
}

bool BvCountingRulePage::drawRule(QPainter &p)
{
    const std::optional<Shapes> s = shapes();
    if (!s || !s->line)
        return false;
    const QPoint a = s->lineEnd(0), b = s->lineEnd(1);
    if (a == b)
        return false;  // an absent rule shows the picture alone
    const QPoint P1 = s->line->toPicture(a), P2 = s->line->toPicture(b);
    const QColor ruleColour = m_bSelected ? kSelected : kUnselected;
    // A counting line counts one way only: "A<-->B" draws no arrow here.
    drawDirectedLine(p, P1, P2, m_bSelected, s->rule.value(QStringLiteral("rule_type")).toString(), false);
    if (m_bDrawing)
        return false;
    m_bLineDone = true;
    m_selectBox = tickBox(P1, m_pixmap.size());
    drawTickBox(p, m_selectBox, false);
    drawNumberDisc(p, P1, m_pixmap.size());
    if (m_bSelected)
        drawTick(p, m_selectBox);
    if (!s->zone)
        return false;
    // The zone is drawn whole: its corners lie around the line, never placed one by one.
    const QJsonObject zone = s->rule.value(QStringLiteral("rule_rect")).toObject();
    QPen zonePen = pen(ruleColour, 1);
    p.setPen(zonePen);
    for (int k = 1; k <= 4; ++k) {
        p.drawLine(s->zone->toPicture(point(zone, k)), s->zone->toPicture(point(zone, k % 4 + 1)));
        if (m_bSelected) {
            drawHandle(p, s->zone->toPicture(point(zone, k)));
            p.setPen(zonePen);
        }
    }
    return !RuleGeometry::judgeRuleRect(s->corner(0), s->corner(1), s->corner(2), s->corner(3));
}

void BvCountingRulePage::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    const std::optional<Shapes> s = shapes();
    // Edits scale with both shapes' maxima: without them the rule is left as the device sent it.
    if (!at || !s || !s->line || !s->zone)
        return;
    const QPoint p = *at;
    if (!m_bLineDone) {
        m_bDrawing = true;
        m_nEditMode = 0;
        m_pressPoint = m_lastPoint = p;
        update();
        return;
    }
    if (!m_selectBox.isEmpty() && m_selectBox.contains(p)) {
        m_bSelected = !m_bSelected;
        update();
        return;
    }
    if (m_bSelected) {
        const QPoint P1 = s->line->toPicture(s->lineEnd(0)), P2 = s->line->toPicture(s->lineEnd(1));
        QPoint C[4];
        for (int k = 0; k < 4; ++k)
            C[k] = s->zone->toPicture(s->corner(k));
        int mode = -1;
        for (int k = 0; k < 4 && mode < 0; ++k)
            if (handle(C[k]).contains(p))
                mode = k + 1;
        if (mode < 0 && handle(P1).contains(p))
            mode = 6;
        if (mode < 0 && handle(P2).contains(p))
            mode = 7;
        if (mode < 0) {
            if (inLineBand(p, P1, P2) || RuleGeometry::judgeIfMove(p, C[0], C[1], C[2], C[3]))
                mode = 5;
        }
        if (mode >= 0)
            m_nEditMode = mode;
    }
    if (m_nEditMode != -1)
        m_pressPoint = m_lastPoint = p;
    storeRule(s->rule);
    update();
}

void BvCountingRulePage::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPoint> at = picturePoint(event->pos());
    if (!at)
        return;
    m_curPoint = *at;
    const QPoint d = m_curPoint - m_lastPoint;
    if (std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3)
        return;
    std::optional<Shapes> s = shapes();
    if (!s)
        return;
    QJsonObject &rule = s->rule;
    QJsonObject line = rule.value(QStringLiteral("rule_line")).toObject();
    QJsonObject zone = rule.value(QStringLiteral("rule_rect")).toObject();
    if (m_nEditMode == 0) {
        if (s->line) {
            setPoint(line, 0 + 1, s->line->toDevice(m_pressPoint));
            setPoint(line, 1 + 1, s->line->toDevice(m_curPoint));
        }
    } else if (m_nEditMode >= 1 && s->zone) {
        const Scale &z = *s->zone;
        const QPoint dd = z.deviceStep(d);
        const QPoint a = s->lineEnd(0), b = s->lineEnd(1);
        if (m_nEditMode <= 4) {
            const int k = m_nEditMode - 1;
            const QPoint P = z.toDevice(m_curPoint);
            QPoint uv;
            RuleGeometry::toMidLineCoordinate(a, b, P, uv);
            const int half = int(lineLength(a, b) / 2);
            const int u = uv.x(), v = uv.y();
            const bool ok = (k == 0 && u >= 50 && u <= half && v >= 50) || (k == 1 && u >= -half && u <= -50 && v >= 50)
                || (k == 2 && u >= -half && u <= -50 && v <= -50) || (k == 3 && u >= 50 && u <= half && v <= -50);
            if (ok) {
                setPoint(zone, k + 1, P);
                m_midRect[std::size_t(k)] = uv;
            }
        } else if (m_nEditMode == 5) {
            bool ok = true;
            for (int k = 0; k < 4; ++k)
                ok = ok && z.inside(z.toPicture(s->corner(k)) + d);
            for (int i = 0; i < 2; ++i)
                ok = ok && z.inside(z.toPicture(s->lineEnd(i)) + d);
            if (ok) {
                for (int k = 0; k < 4; ++k)
                    setPoint(zone, k + 1, s->corner(k) + dd);
                for (int i = 0; i < 2; ++i)
                    setPoint(line, i + 1, s->lineEnd(i) + dd);
            }
        } else if (m_nEditMode == 6 || m_nEditMode == 7) {
            const QPoint na = m_nEditMode == 6 ? a + dd : a, nb = m_nEditMode == 7 ? b + dd : b;
            const double half = lineLength(na, nb) / 2;
            bool ok = half >= 100;
            for (const QPoint &m : m_midRect)
                ok = ok && half >= std::abs(m.x());
            QPoint C[4];
            for (int k = 0; k < 4 && ok; ++k) {
                RuleGeometry::toMFCCoordinate(na, nb, m_midRect[std::size_t(k)], C[k]);
                ok = z.inside(z.toPicture(C[k]));
            }
            if (ok) {
                setPoint(line, 0 + 1, na);
                setPoint(line, 1 + 1, nb);
                for (int k = 0; k < 4; ++k)
                    setPoint(zone, k + 1, C[k]);
            }
        }
    }
    rule.insert(QStringLiteral("rule_line"), line);
    rule.insert(QStringLiteral("rule_rect"), zone);
    storeRule(rule);
    m_lastPoint = m_curPoint;
    update();
}

void BvCountingRulePage::mouseReleaseEvent(QMouseEvent *)
{
    if (m_nEditMode == 0) {
        const std::optional<Shapes> s = shapes();
        bool keep = false;
        if (s && s->zone) {
            QJsonObject rule = s->rule;
            const QPoint a = s->lineEnd(0), b = s->lineEnd(1);
            const double len = lineLength(a, b);
            const int along = int(len * 0.375);
            m_midRect = {QPoint(along, 75), QPoint(-along, 75), QPoint(-along, -75), QPoint(along, -75)};
            QJsonObject zone = rule.value(QStringLiteral("rule_rect")).toObject();
            keep = len >= 200 && a.x() != 0 && a.y() != 0 && b.x() != 0 && b.y() != 0;
            for (int k = 0; k < 4 && keep; ++k) {
                QPoint c;
                RuleGeometry::toMFCCoordinate(a, b, m_midRect[std::size_t(k)], c);
                keep = s->zone->inside(s->zone->toPicture(c));
                setPoint(zone, k + 1, c);
            }
            if (keep) {
                rule.insert(QStringLiteral("rule_rect"), zone);
                storeRule(rule);
            }
        }
        if (!keep)
            deleteRect();
    }
    m_bDrawing = false;
    m_nEditMode = -1;
    update();
}

void BvCountingRulePage::deleteRect()
{
    auto entry = m_valueMap.find(m_curChannel);
    if (entry != m_valueMap.end()) {
        // Only a channel the device sent is cleared: an invented entry would go out in the Set.
        QJsonObject rule = entry->value(QStringLiteral("rule_info")).toJsonObject();
        QJsonObject zone = rule.value(QStringLiteral("rule_rect")).toObject();
        QJsonObject line = rule.value(QStringLiteral("rule_line")).toObject();
        for (int n = 1; n <= 4; ++n)
            setPoint(zone, n, QPoint());
        for (int n = 1; n <= 2; ++n)
            setPoint(line, n, QPoint());
        rule.insert(QStringLiteral("rule_rect"), zone);
        rule.insert(QStringLiteral("rule_line"), line);
        entry->insert(QStringLiteral("rule_info"), rule);
    }
    m_bSelected = false;
    m_bLineDone = false;
    m_selectBox = QRect();
}
