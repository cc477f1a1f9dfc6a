#pragma once
// One person's captures over the searched dates: a row per date, twelve divisions of a zoomable
// scale, a mark per capture (green outside the duty hours, red inside) and the two duty lines.
// A press selects a date row; the release asks for playback of that day's capture at the time
// clicked.
#include "attendance/BvAttendanceObj.h"
#include "attendancepage/AttendanceTimeScale.h"

#include <QDate>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QMultiMap>
#include <QFont>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class BvAttendanceTableModel;
struct DirectPaintTarget;
class QPainter;

class BvAttendanceTimeLine : public QFrame
{
    Q_OBJECT
public:
    explicit BvAttendanceTimeLine(QWidget *parent = nullptr);

    // The statistics model that updateData looks persons up in (the process-wide one by default).
    void setModel(BvAttendanceTableModel *m) { model = m; }
    void updateData(long long id, QList<QDate> dates, QTime onDuty, QTime offDuty);
    void setDutyTime(QTime onDuty, QTime offDuty);

    int ChangeTimeToPos(int h, int m, int s) const { return scale.posOf(h, m, s); }
    bool GetCurTimeByPos(int x, QTime &t) const { return height() >= 2 && scale.timeAt(x, t); }
    int getRank(const QDate &d) const;
    int GetStartSecondTime() const { return scale.startSeconds(); }

    long long personId = -1;
    QList<QDate> dates;
    QMultiMap<QDate, BvAttendanceObj::HumanType> captures;
    QTime onDutyTime;
    QTime offDutyTime;
    int rows = 31;
    int rowHeight = 25;
    int scaleBand = 30;
    int labelWidth = AttendanceTimeScale::kLabelWidth;
    int markHalfHeight = 5;
    bool rowSelected = false;
    QDate selectedDate;
    int onDutyX = 0;
    int offDutyX = 0;
    AttendanceTimeScale scale;
    QWidget *frame = nullptr;
    int layerBuilds = 0;  // how often the marks were laid out anew
    int directPaints = 0;  // paints written straight into the target's pixels

public slots:
    void btnZoomOut();
    void btnZoomIn();
    void btnNext();
    void btnForward();

signals:
    void readyPlay(BvAttendanceObj::HumanType capture);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // What the mark strips depend on; the date labels and the selection are drawn apart.
    struct StripKey
    {
        QSize size;
        int rowHeight = 0;
        int startSeconds = 0;
        int minutesPerDivision = 0;
        int divisionWidth = 0;
        int onDutyMs = -1, offDutyMs = -1;
        int onDutyX = -1, offDutyX = -1;
        quint64 capturesVersion = 0;
        QRgb background = 0;
        bool operator==(const StripKey &o) const
        {
            return size == o.size && rowHeight == o.rowHeight && startSeconds == o.startSeconds
                   && minutesPerDivision == o.minutesPerDivision && divisionWidth == o.divisionWidth
                   && onDutyMs == o.onDutyMs && offDutyMs == o.offDutyMs && onDutyX == o.onDutyX
                   && offDutyX == o.offDutyX && capturesVersion == o.capturesVersion && background == o.background;
        }
    };
    void changed();
    void layOut();
    void rebuildStrips(const StripKey &key);
    // What the bands of every row share (lines, images, colours), then the bands of rows
    // [rowFrom, rowTo): composed band by band.
    void prepareStrips(const StripKey &key);
    void composeRows(int rowFrom, int rowTo);
    // The captures' marks (the model's, made when the captures were loaded), and per row the
    // ranges of them it shows: m_spans[m_rowSpan[r] .. m_rowSpan[r + 1]).
    std::shared_ptr<const BvAttendanceObj::Marks> m_layout;
    std::vector<std::pair<int, int>> m_spans;
    std::vector<int> m_rowSpan;
    QList<QDate> m_laidDates;
    bool m_newPerson = false;
    quint64 m_layoutGeneration = 0;
    // Per row: the opaque part of its mark band [first, last] (first > last: none; else the whole
    // width right of the labels, what lies under the marks included), drawn as is over everything
    // under it, and the marks left of the scale, which text shows through.
    struct Band
    {
        int first = 0, last = -1;
        int leftFirst = 0, leftLast = -1;
    };
    std::vector<Band> m_bands;
    // Per seconds of a division, the column of every offset from the window start up to the
    // widget's right edge (the scale's own posOfOffset), kept while the widths stay: a zoom step
    // back to one seen before looks its marks' columns up instead of computing them.
    std::map<int, std::vector<qint16>> m_columnMemos;
    const std::vector<qint16> *m_columns = nullptr;  // the memo of the scale composed for
    int m_memoDw = -1, m_memoWidth = -1, m_memoLabelWidth = -1;
    QImage m_strips;      // one mark band per row, stacked
    QImage m_leftStrips;  // the marks left of the scale, transparent between them
    StripKey m_key;
    struct LabelKey
    {
        QSize size;
        int rowHeight = 0;
        QList<QDate> dates;
        bool rowSelected = false;
        QDate selectedDate;
        QFont font;
        QRgb background = 0;
        bool operator==(const LabelKey &o) const
        {
            return size == o.size && rowHeight == o.rowHeight && dates == o.dates && rowSelected == o.rowSelected
                   && selectedDate == o.selectedDate && font == o.font && background == o.background;
        }
    };
    void rebuildLabels(const QColor &background);
    void drawPicture(QPainter &p, const QColor &background);
    // The picture written straight into the paint's target, the bands composed first where they
    // changed; false where the target is not one to write into.
    bool drawDirectly(QPainter &p, const QRegion &region, bool compose);
    void writeLines(const DirectPaintTarget &target, int yFrom, int yTo) const;
    // The lines without marks, the whole width (the labels' columns in the background): the plain
    // one (background, duty and edge lines) and the same with a date row's line; what they were
    // made for.
    std::vector<QRgb> m_baseLine, m_rowLine;
    std::array<int, 6> m_linesKey{{-1, -1, -1, -1, -1, -1}};
    std::vector<std::pair<int, int>> m_labelInk;  // per line of the labels: [first, last) not background
    QImage m_layer;  // the unchanged picture, kept from its first repaint
    bool m_layerValid = false;
    LabelKey m_labelKey;
    QImage m_labelImage;
    bool m_stripsValid = false;
    BvAttendanceTableModel *model = nullptr;
};

Q_DECLARE_METATYPE(BvAttendanceObj::HumanType)
