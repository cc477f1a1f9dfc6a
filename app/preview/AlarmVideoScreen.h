#pragma once
// The alarm popup's video grid: a black grid of live cells that grows from 2 x 2 to 3 x 3 to
// 4 x 4 as more channels alarm (a 17th is not shown), with a selected cell, double-click
// maximise and restore, and an alarm tooltip per cell. A channel that alarms while a cell is
// maximised takes a free cell of the grid (growing it when full) and shows on restore. Cells are made on demand and reused; they
// count in the live main-stream budget like any live window. GUI thread.
#include <QPointer>
#include <QVector>
#include <QWidget>

class QTimer;

class BvPreviewVideoForEmap;
class QGridLayout;
class bvChannelData;

class AlarmVideoScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AlarmVideoScreen(QWidget *parent = nullptr);

    // Windows of the grid: 1, 4, 9 or 16 (sizes 352 x 288, 704 x 576, 750 x 614, 800 x 655).
    void setLayout(int windows);
    int windows() const { return m_current; }
    int normalWindows() const { return m_normal; }
    bool isMaximised() const { return m_current != m_normal; }

    // Shows an alarmed channel: a cell that shows it only gets the new tooltip.
    void setChannlePreview(bvChannelData *channel, int kind, const QDateTime &time);
    void stopChPreview(bvChannelData *channel);
    void stopChRecord(bvChannelData *channel);
    void stopAllPreview();
    int shownCount() const;
    bool shows(const bvChannelData *channel) const;
    const QVector<BvPreviewVideoForEmap *> &cells() const { return m_videos; }
    BvPreviewVideoForEmap *selected() const { return m_selected; }
    void setSelectVideo(BvPreviewVideoForEmap *cell);
    // Cells whose streams are still to start: a flood of alarms shows its channels at once and
    // starts their streams in short turns of the event loop, so that no turn holds the GUI long.
    bool isStartPending() const { return !m_startQueue.isEmpty(); }

public slots:
    void maxmizeOrRestoreVideo();

signals:
    void allPreviewStop();
    void longOutClosedChannel(bvChannelData *channel, bool modify);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreLayout(int first);
    BvPreviewVideoForEmap *cellAt(int n);
    BvPreviewVideoForEmap *placeInFirstEmpty(bvChannelData *channel);
    void growLayout();
    void checkEmpty();
    void queueStart(BvPreviewVideoForEmap *cell);
    void startSome();
    void releaseFreedMemory();

    QVector<BvPreviewVideoForEmap *> m_videos;
    QGridLayout *m_grid = nullptr;
    int m_normal = 4;
    int m_current = 4;
    int m_first = 0;
    BvPreviewVideoForEmap *m_selected = nullptr;
    QVector<QPair<QPointer<BvPreviewVideoForEmap>, bvChannelData *>> m_startQueue;
    bool m_startScheduled = false;
    // A cell's stream ends on the play library's threads, whose heaps keep what it freed: once
    // the cells have changed and settled, the process gives that memory back (one trim for a
    // burst of changes).
    QTimer *m_trimTimer = nullptr;
};
