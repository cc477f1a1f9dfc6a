#pragma once
// The paged grid of scene video cells: one page of cells at a time in a split-screen layout,
// one cell selected, count records written into the cells' number bars, and the page position
// told to the owner. Only the cells of the shown page stream: every relayout stops all streams
// and starts those of the cells it shows. The attendance scene uses it in attendance mode (no
// borders, no set-up requests).
#include "aiscene/SceneCounts.h"

#include <QList>
#include <QVector>
#include <QWidget>

class BvVideoScreenLayout;
class QGridLayout;
class bvChannelData;
class bvScenePreview;

class bvAISceneScreen : public QWidget
{
    Q_OBJECT
public:
    explicit bvAISceneScreen(QWidget *parent = nullptr);
    ~bvAISceneScreen() override;

    void setLayout(BvVideoScreenLayout &layout);
    int restoreLayout(int start);
    void setChannelVideo(QList<bvChannelData *> channels);
    void setnumber(QList<displayNumbar> numbers);
    void setCurSelVideo(displayNumbar number);
    void setSelectedVideo(bvScenePreview *cell);
    bvScenePreview *getCurFrame() const { return m_curFrame; }
    void turnToPage(int page);
    int screenPageCount() const;
    int maxVideoIndex() const;
    void videoAtPage(bvScenePreview *cell, int &page, int &position) const;
    void setdisplaybar(bool show);
    void setHideInfo(bool hide);
    void setIsAtten(bool atten);
    void reMovesize();
    void updatePageInfo();
    void clearVideo();
    void stopAllVideo();

    // What the grid holds, for its owners and tests.
    const QVector<bvScenePreview *> &cells() const { return m_cells; }
    int pageStart() const { return m_pageStart; }
    int windowsPerPage() const;
    BvVideoScreenLayout *currentLayout() const { return m_layout; }

    // Cells made from now on use the compact number-bar layout whatever their size.
    bool m_compactBar = false;

signals:
    void sendnumberSig(displayNumbar number);
    void updatePageInfoRequest(int page, int pageCount);
    void toSetupWidgetSig();

public slots:
    void lastScreenPage();
    void nextScreenPage();
    void jumpScreenPage(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bvScenePreview *makeCell();
    void destroyCells();
    void setBorder(bvScenePreview *cell, bool selected);

    QVector<bvScenePreview *> m_cells;
    QList<bvChannelData *> m_channels;
    BvVideoScreenLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_pageStart = 0;
    bool m_showBar = true;
    bool m_isAtten = false;
    bvScenePreview *m_curFrame = nullptr;
};
