#pragma once
// The editable grid of one custom split-screen layout: the user drags a rectangle over the
// cells, the grid snaps it to cell borders, and a merge makes it one window. The same class is
// the stored form of a custom layout (never shown then): the editor's list, the file and the
// layout menu read its cells, windows, name and size directly.
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class bvCustomScreen : public QWidget
{
    Q_OBJECT
public:
    // One cell of a custom layout, row-major in the grid.
    struct ScreenInfo
    {
        int value = 1;       // 1: a window starts here; 0: covered by a window starting elsewhere
        int rowSpan = 1;     // rows of the window starting here
        int columnSpan = 1;  // columns of the window starting here
        int right_line = 0;  // 1: the border right of the cell lies inside a window
        int buttom_line = 0; // 1: the border below the cell lies inside a window
        QRect rect;          // the cell on the canvas (right and bottom inclusive)
    };

    // One merged window.
    struct selScreenInfo
    {
        QRect rect;
        QVector<int> cells; // covered cell indexes, row by row
        int leftTop = 0;
        int rightBottom = 0;
    };

    explicit bvCustomScreen(QWidget *parent = nullptr);

    void initLayout();
    void calculatCellSize();
    void setLayout(int sizeIndex);
    void loadLayout(const QVector<ScreenInfo> &cells, const QString &name, int rows, int columns,
                    const QList<selScreenInfo> &windows, const QPixmap &canvas = QPixmap());
    void refreshCell(int index);
    void mergeLayout();
    void unmergeLayout();
    void removeIntersects(const QRect &area);
    void getdimension(int &rows, int &columns) const;
    ScreenInfo cellValue(int row, int column) const;
    // Windows of the layout: cells that start one.
    int windowCount() const;
    const QRect &selection() const { return m_selRect; }

    QPoint m_startPoint;
    QPoint m_endPoint;
    QRect m_selRect{QPoint(0, 0), QPoint(0, 0)};
    int m_nColumns = 3;
    int m_nRows = 3;
    bool m_bDragging = false;
    QString m_name;
    QVector<ScreenInfo> m_cells;
    QList<selScreenInfo> m_windows;
    QPixmap m_canvas;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool selectionEmpty() const { return m_selRect.topLeft() == m_selRect.bottomRight(); }
    void collapsePoints();
    QRect frameRect() const;
    float cellWidth() const;
    float cellHeight() const;
    // Index of the first cell whose rectangle holds the point, -1 when none.
    int cellAt(const QPoint &point) const;
    // Draws the frame and the inner lines; dashed where the cell flags say a line lies inside
    // a window (withFlags), solid everywhere otherwise.
    void drawGrid(bool withFlags);
};
