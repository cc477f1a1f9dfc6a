#pragma once
// The cross counting rule over a live picture, shared by the AI setup tab's cross counting page
// and the counting scenario's rule popup: one counting line with its side marks "A"/"B" and the
// arrow of its direction, a numbered tick box at its first end, and a four-corner zone laid
// around it. A press on a picture without a rule draws a new line (its default zone follows on
// release); a ticked rule is dragged by a zone corner, a line end or as a whole. Everything is
// written at once into the shown channel's "rule_info" in device units; the zone's corners are
// also kept in the line's own frame so that the zone turns and shifts with the line.
#include "aisetup/BvRulePage.h"

#include <QImage>
#include <QRect>

#include <array>

class BvCountingRulePage : public BvRulePage
{
    Q_OBJECT
public:
    // What is counted: the device's word shown by its UI text, and back (other words as they are).
    static QString countedText(const QString &word);
    static QString countedWord(const QString &text);

    // Clears the shown channel's rule (line and zone all zeros) and its selection.
    void deleteRect();

    int editMode() const { return m_nEditMode; }
    bool isSelected() const { return m_bSelected; }
    bool hasRule() const { return m_bLineDone; }
    QRect selectBox() const { return m_selectBox; }
    std::array<QPoint, 4> midRect() const { return m_midRect; }

protected:
    explicit BvCountingRulePage(QWidget *parent);

    // Where the picture stands on the page for this paint (the mouse maps through the last one).
    virtual QPoint pictureOriginNow() = 0;
    // The warning that the zone's diagonals do not cross.
    virtual void drawWarning(QPainter &p) { drawZoneWarning(p); }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    void resetDrawingState();
    // A setting of the cross counting Get reply as the value map keeps it (none: dropped).
    static std::optional<QVariant> countingValue(const QString &key, const QJsonValue &value);
    // And back: a kept setting as the Set body sends it.
    static std::optional<QJsonValue> countingSent(const QString &key, const QVariant &value);
    // The shown channel's rule and the maxima of its two shapes.
    struct Shapes;
    std::optional<Shapes> shapes() const;
    void storeRule(const QJsonObject &rule);
    // The rule over the picture (its coordinates are the picture's); true when the zone's
    // warning is due.
    bool drawRule(QPainter &p);

    int m_nEditMode = -1;
    bool m_bDrawing = false;
    QPoint m_pressPoint;
    QPoint m_curPoint;
    QPoint m_lastPoint;
    std::array<QPoint, 4> m_midRect{};
    bool m_bSelected = false;
    bool m_bLineDone = false;
    QRect m_selectBox;

private:
    // What the rule layer was drawn from: the maps are compared by their shared data, so that any
    // write to them (which detaches them from the copy kept here) draws the layer again.
    struct RuleLayerKey
    {
        QMap<QString, RangeEntry> ranges;
        QMap<QString, ValueEntry> values;
        QString channel;
        QSize size;
        bool selected = false, drawing = false;
        bool same(const RuleLayerKey &o) const
        {
            return ranges.isSharedWith(o.ranges) && values.isSharedWith(o.values) && channel == o.channel
                   && size == o.size && selected == o.selected && drawing == o.drawing;
        }
    };
    RuleLayerKey m_ruleLayerKey;
    QImage m_ruleLayer;
    QRect m_ruleBounds;  // where the layer holds any pixel
    bool m_ruleWarns = false;
};
