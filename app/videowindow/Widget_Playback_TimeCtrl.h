#pragma once
// The 24-hour record time bar under the playback wall: one row per window with the window's
// record segments of the searched day in type colours, a 12-interval scale whose length follows
// the zoom level, time labels, each window's play pointer (or one common pointer while all
// windows play in step) and the time under the mouse. A click on a row asks to play from the
// time clicked. GUI thread only; every change asks for one paint (update), never paints at once.
#include "videowindow/PlaybackRecords.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QTime>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class SSToolButton;

struct _WndInfo
{
    bool showPointer = false;
    QTime pointer = QTime(0, 0, 0);
    quint32 recordBits = 0;
    // The record-type code the window's search asked for (-1: none given); kept for its
    // callers, the drawing does not read it.
    int recordTypeFilter = -1;
    QList<_recfile_info_t> segments;
};

// What the drawing needs of one segment, made once after the row changes.
struct TimeBarSegment
{
    qint64 beginKey = 0;  // date and time, for the overlap rule
    qint64 endKey = 0;
    int beginSec = 0;     // time of day, for positions
    int endSec = 0;
    int priority = 1;
    QRgb colour = 0;
};

class Widget_Playback_TimeCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeft = 120;
    static constexpr int kTop = 30;
    static constexpr int kPitch = 25;
    static constexpr int kBar = 20;
    static constexpr int kZoomLevels = 6;

    explicit Widget_Playback_TimeCtrl(QWidget *parent = nullptr, int windows = 16);
    ~Widget_Playback_TimeCtrl() override;

    int windowCount() const { return int(m_wnds.size()); }
    void setSearchChlNum(int n);
    int rowsSetting() const { return m_rows; }
    void AddWndRecTime(int w, const _recfile_info_t &seg, unsigned bits);
    // Many at once with one paint (a day of thousands of records).
    void AddWndRecTimes(int w, const QList<_recfile_info_t> &segs, unsigned bits);
    _WndInfo *getWndRecTime(int w);
    unsigned getRecordFileType(int w) const;
    const QList<_recfile_info_t> *getAllRecFiles(int w) const;
    int getAllRecFilesCount(int w) const;
    void ClearWndRecFile(int w);
    // Window w's record-type filter, -1 outside the windows.
    int getRectType(int w) const;
    static int compareTime(const DateTime &a, const DateTime &b) { return PlaybackRecords::compare(a, b); }

    // Geometry and mapping.
    // Read from the width at every use: a bar not shown yet has had no resize event.
    int pixelsPerInterval() const { return P(); }
    int rightMargin() const { return width() - kLeft - 12 * P(); }
    int zoomLevel() const { return m_zoom; }
    int minutesPerInterval() const;
    int intervalsPerDay() const { return 1440 / minutesPerInterval(); }
    QTime viewStart() const { return m_viewStart; }
    int firstIndex() const { return m_first; }
    int endIndex() const { return m_end; }
    int dragOffset() const { return m_offset; }
    int GetStartSecondTime() const;
    int ChangeTimeToPos(int h, int m, int s) const;
    int positionOf(const QTime &t) const { return ChangeTimeToPos(t.hour(), t.minute(), t.second()); }
    bool GetCurTimeByPos(int x, QTime &t) const;
    // The label texts of the top band, left to right.
    QStringList labels() const;
    // The drawn fill rectangles of row j, in drawing order (what paint fills).
    QList<QPair<QRect, QColor>> segmentRects(int row) const;

    // Pointers and selection.
    void ShowPointer(int w, bool show, bool common);
    void SetPointerPos(int w, int h, int m, int s, bool common);
    QTime getCurPlayTime(int w) const;
    bool isCommonPointer() const { return m_common; }
    int GetCurSelWnd(const QPoint &p) const;
    int GetCurSelWnd_() const { return m_selected; }
    void setCurSelWnd(int w)
    {
        if (w != m_selected)
            m_layerValid = false;
        m_selected = w;
    }
    // Whether window w can play at t: between its first segment's begin and its last one's end.
    bool IsValidTime(int w, const QTime &t) const;
    void SetBtnStatus(bool disabled);
    QString hoverText() const { return m_hoverText; }
    int paintCount() const { return m_paints; }

    SSToolButton *zoomInButton() const { return m_zoomPlus; }
    SSToolButton *zoomOutButton() const { return m_zoomMinus; }
    SSToolButton *leftButton() const { return m_left; }
    SSToolButton *rightButton() const { return m_right; }

    // Paints the bar into any device (a QImage in tests and the benchmark). What changes only
    // with the records, the view or the selection (background, labels, rows, segments) is
    // drawn once into a layer and blitted; pointers and the hover time are drawn on top.
    void paintTo(QPainter &p);
    // The layer is drawn again at the next paint (the rows were changed from outside).
    void invalidateLayer() { m_layerValid = false; }

    // Clip mode (Widget_Playback_TimeCtrl_clip.cpp): one time range on rows 0..3, changed by
    // dragging its handles; the page reads its rows and times to download by time.
    void setVideoClipModel(bool on);
    void setVideoClipArgument();
    void ShowDefaultThirtyMin();
    void SetCurPlayPosCenter(bool forward);
    // The bar of a player of one recording (face pages, or a window handed over): its pointer
    // stops at the end of the last segment and RecfileOutOfBounds tells it.
    void SetFaceModeState(bool on) { m_faceMode = on; }
    // The local playback pages' bar: hour ticks under the labels, black window pointers and a
    // white common one, the dragged pointer with its picture, the buttons 80 px from the left
    // and 17, 41 and 65 px from the right edge; a shown pointer starts at 00:00:00, a click
    // anywhere before a row's last end seeks (the window checks its records), and zooming in
    // follows the last click only in common-pointer mode.
    void setLocalPlaybackLook(bool on);
    bool localPlaybackLook() const { return m_localLook; }
    void setOneRecordMode(bool on) { m_oneRecord = on; }
    bool isClipMode() const { return m_clipMode; }
    // The rows to cut: bits 0..3 of the selected rows that hold records.
    int GetCutCheckCount() const;
    QTime getCutStartTime() const { return QTime::fromString(m_clipStartText, QStringLiteral("hh:mm:ss")); }
    QTime getCutEndTime() const { return QTime::fromString(m_clipEndText, QStringLiteral("hh:mm:ss")); }
    void setVideoClipValidPoint(QPoint &p) const;
    void getVideoClipFillRectCount(int y);
    QRect clipStartHandle() const { return m_clipStartHandle; }
    QRect clipEndHandle() const { return m_clipEndHandle; }
    int clipSelectedRows() const { return m_clipSelected; }
    // One clip check box per window (hidden: the rows are taken in by dragging a handle).
    QCheckBox *clipCheckBox(int w) const { return m_clipChecks.value(w); }
    // One row for the selected window only (a single-channel search).
    bool isSingleRow() const { return m_singleRow; }
    // Runs the dialog that types one end of the range (true: accepted); tests answer instead.
    static std::function<bool(QWidget *dialog, int titleId)> &clipTimeDialogSeam();

public slots:
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();
    // Stores window `index`'s record-type filter; an index outside the windows is ignored.
    void setRectType(int index, int type);

signals:
    void SendChangePos(QTime tm, int wndIndex);
    void ResetVideoClipRequest();
    void RecfileOutOfBounds(int wndIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void checkFillRectCount(bool checked);

private:
    void makeClipChecks();
    void placeButtons();
    int rowCount() const;
    int P() const { return width() > 200 ? (width() - 200) / 12 : 0; }
    int windowOfRow(int row) const;
    QRect scaleRect() const;
    QRect topBand() const;
    QRect rowsRect() const;
    void ZoomChange();
    void AutoGoToMovPos();
    void updateHoverText(int x);
    void moveView(int intervals);
    int clipRowsWithRecords() const;
    void updateClipHandles();
    QString clipTimeAt(int x) const;
    void clipPress(const QPoint &pos);
    void clipMove(const QPoint &pos);
    void clipRelease();
    void paintClip(QPainter &p);
    void drawPointer(QPainter &p, int x, int y, int length, const QColor &c, bool arrow, bool image);

    std::vector<_WndInfo> m_wnds;
    int m_zoom = 0;
    QTime m_viewStart = QTime(0, 0);
    int m_first = 0;
    int m_end = 12;
    int m_offset = 0;
    int m_rows = 4;
    bool m_singleRow = false;
    int m_selected = 0;
    bool m_common = false;
    QTime m_commonTime = QTime(0, 0, 0);
    QTime m_lastClicked = QTime(0, 0, 0);
    QPoint m_cur, m_prev;
    bool m_pressTop = false;
    bool m_pressRows = false;
    int m_pressedRow = -1;
    bool m_hoverLine = false;
    int m_hoverX = 0;
    QString m_hoverText;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    int m_paints = 0;
    bool m_clipMode = false;
    QPoint m_clipStart, m_clipEnd;
    QString m_clipStartText, m_clipEndText;
    QRect m_clipStartHandle, m_clipEndHandle;
    QList<QCheckBox *> m_clipChecks;
    bool m_faceMode = false;
    bool m_oneRecord = false;
    bool m_localLook = false;
    int m_clipSelected = 0;
    bool m_clipEndGrabbed = false, m_clipStartGrabbed = false, m_clipGrabbed = false, m_clipPressed = false;
    QImage m_layer;
    // Per window: the drawing's view of its segments and whether they run in time order.
    struct RowCache
    {
        bool valid = false;
        bool ordered = true;
        std::vector<TimeBarSegment> segs;
    };
    mutable std::vector<RowCache> m_cache;
    const RowCache &rowCache(int w) const;
    template <typename Fill>
    void forEachRect(int row, Fill &&fill) const;
    bool m_layerValid = false;
    QHash<quint64, QHash<QString, QImage>> m_textCache;
    void drawLayer(QPainter &p);
    void fillLayerSegments();
    void drawCachedText(QPainter &p, const QRect &r, const QString &text);
    SSToolButton *m_zoomPlus = nullptr;
    SSToolButton *m_zoomMinus = nullptr;
    SSToolButton *m_left = nullptr;
    SSToolButton *m_right = nullptr;
};
