#pragma once
// One node of the topology picture: a rounded box with the device's picture, a coloured type
// label, its name and address (plain text, elided to half the box), the port it hangs on and
// the expand/collapse picture. Its colour follows the bound switch's status: 0 online,
// 1 alarm, 2 offline.
#include <QGraphicsObject>
#include <QImage>

class bvRectItem : public QGraphicsObject
{
    Q_OBJECT
public:
    enum { Type = UserType + 1 };
    bvRectItem(int node, int type, const QString &name, const QString &address, int upPort, QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    int node() const { return m_node; }
    int nodeType() const { return m_type; }
    int status() const { return m_status; }
    QString name() const { return m_name; }
    QString address() const { return m_address; }
    void setName(const QString &name);
    void setHasChildren(bool has, bool shown);
    bool childrenShown() const { return m_childrenShown; }
    // Folds or unfolds what hangs below the node by hiding or showing its child items (a node
    // that no tree model stands behind: the copies of the path display).
    void setChildHide();
    // Whether the text fits in width pixels of the font; elided into `text` when it does not.
    static bool geteElidedText(const QFont &font, QString &text, int width);
    static QColor statusColor(int status);
    // Tool tips with the full name and address where the box shows them elided (the view calls
    // it while the mouse moves over the node).
    void ShowCompleteName();
    // Where a point of the node is on the screen (the scene point without a view).
    QPoint getGlobalPos(const QPointF &p) const;
    static QFont textFont();

public slots:
    void setCurStatus(int status);

signals:
    void toggleRequested(int node);
    // A double click on a switch that is not offline: its details page.
    void detailsRequested(int node);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString letter() const;

    int m_node;
    int m_type;
    QString m_name;
    QString m_address;
    int m_upPort;
    int m_status = 0;
    bool m_hasChildren = false;
    bool m_childrenShown = true;
    QRectF m_rect{-120, -60, 240, 120};
    QRectF m_toggleRect;
};
