#pragma once
// The smart-search overlay of one playback window: a translucent child over the window's
// surface on which the user drags the grid cells (22 columns by 15 rows) where motion is looked
// for. The region is the 18 row masks the day search sends as "smart_region": row r holds bit c
// for cell (r, c); entries 15 to 17 belong to no drawn row. Repeated drags add up. A channel
// dropped from the tree (its ID payload) is passed on. GUI thread only.
#include <QFrame>
#include <QPoint>

#include <array>

class widget_playback_SmartRect : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kColumns = 22;
    static constexpr int kRows = 15;
    static constexpr int kMasks = 18;

    explicit widget_playback_SmartRect(QWidget *owner);

    // Sets the grid for an overlay of this size (the caller sizes the widget itself).
    void resize(QSize size);
    // Drawing steps, in overlay coordinates, driven by the owning window or the overlay's own mouse.
    void mousePress(QPoint point);
    void mouseMove(QPoint point);
    void mouseRelease();
    void setEnabledMode(bool on) { m_enabled = on; }
    bool isEnabledMode() const { return m_enabled; }

    const quint32 *region() const { return m_region.data(); }
    int cellWidth() const { return m_cellW; }
    int cellHeight() const { return m_cellH; }
    int lastColumnExtra() const { return m_extraW; }
    int lastRowExtra() const { return m_extraH; }
    bool isDragging() const { return m_moved; }

public slots:
    void fullRect();
    void clearRect();

signals:
    // A click without a drag.
    void systree();
    // A channel node of the tree, by its ID, was dropped on the overlay.
    void channelDropped(quint64 id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int m_cellW = 0;
    int m_cellH = 0;
    int m_extraW = 0;
    int m_extraH = 0;
    std::array<quint32, kMasks> m_region{};
    bool m_pressed = false;
    bool m_moved = false;
    QSize m_size{-1, -1};
    QPoint m_press;
    QPoint m_cur;
    bool m_enabled = false;
};
