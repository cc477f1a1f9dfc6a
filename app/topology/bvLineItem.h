#pragma once
// The link between a node and one of its children: an S-shaped curve from the bottom of the
// upper node to the top of the lower one; animated, a small green triangle runs up toward the
// upper node (the path display's recorder records this camera).
#include <QGraphicsObject>

class QTimer;

class bvLineItem : public QGraphicsObject
{
    Q_OBJECT
public:
    enum { Type = UserType + 2 };
    bvLineItem(QPoint start, QPoint end, QGraphicsItem *parent = nullptr);
    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_rect.adjusted(-12, -2, 12, 12); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void setAnimation();
    int animY() const { return m_nAnimY; }
    // New end points; the same points change nothing.
    void setLine(QPoint start, QPoint end);
    QPoint getLastPoint() const { return m_end; }

protected:
    // A double click on a link opens nothing, and does not reach what lies under it.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

public slots:
    void paintAnimation();

private:
    static QRectF rectOf(QPoint start, QPoint end);

    QPoint m_start;
    QPoint m_end;
    QRectF m_rect;
    QTimer *m_pTimer = nullptr;
    int m_nAnimY = 0;
    bool m_bAnimate = false;
};
