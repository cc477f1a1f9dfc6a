#pragma once
// The thumbnail grid of a file search panel: one page of found files at a time, 186 x 137 cells
// with 9 pixels between them; recordings show their cover picture with a play mark. Click,
// control-click and a dragged band select; a tool tip describes a file; a double-click opens it;
// the context menu reveals, deletes or copies the selection. Thumbnails are read off the GUI
// thread at cell size and painted when ready; only the current page's are held.
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class bvPopMenuWidget;
class BvWidgetAction;

class BvPictureView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 9;
    static constexpr int kCellW = 186;
    static constexpr int kCellH = 137;

    explicit BvPictureView(QWidget *parent = nullptr);

    void setViewType(unsigned type, unsigned value);
    void addFiles(const QStringList &files);
    void clear();
    int curPage() const { return m_curPage; }
    int pageCount() const { return m_pageCount; }
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    QStringList files() const { return m_files; }
    QList<int> selection() const { return m_selection; }
    QStringList getSelectedFiles() const;
    QString createSnapImage(const QString &file) const;
    QRect cellRect(int cell) const { return cell >= 0 && cell < m_cells.size() ? m_cells.at(cell) : QRect(); }
    // Whether every thumbnail of the current page has been read (tests, benchmarks).
    bool thumbnailsReady() const;
    bvPopMenuWidget *contextMenu() const { return m_menu; }
    QSize minimumSizeHint() const override { return QSize(204, 155); }

public slots:
    void removePictures(const QStringList &files);
    void setCurPage(int page);
    void showInFolder(bool = false);

signals:
    void pageCountChanged(int pageCount);
    void curPageChanged(int curPage);
    void mouseClicked(const QString &picture);
    void mouseDoubleClicked(const QString &picture);
    void ActionDelFileTrigger();
    void ActionCopyFileTrigger();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    int cellsPerPage() const { return m_rows * m_columns; }
    int fileIndex(int cell) const { return m_curPage * cellsPerPage() + cell; }
    // The cell of the current page holding a file at p; -1 when none.
    int cellAt(const QPoint &p) const;
    int cellsOnPage() const;
    void updatePageCount();
    void dropPage();
    // Starts reading the current page's thumbnails that are neither held nor on their way.
    void loadThumbnails();

    int m_rows = 0, m_columns = 0;
    int m_curPage = -1;
    int m_pageCount = 0;
    unsigned m_viewType = 0, m_value = 1;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QStringList m_files;
    QList<int> m_selection;
    QVector<QRect> m_cells;
    QMap<int, QImage> m_thumbs;
    QMap<int, bool> m_loading;
    // Bumped whenever the page's thumbnails are dropped: late reads of an old page are ignored.
    quint64 m_generation = 0;
    bvPopMenuWidget *m_menu = nullptr;
};
