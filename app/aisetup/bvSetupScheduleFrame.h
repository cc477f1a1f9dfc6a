#pragma once
// The weekly AI schedule editor: 48 half-hour columns and, per day, one row per detection type
// the device schedules. A left-button drag inverts every cell of the current type inside the
// rectangle; the grid edits its own copy of the bytes and reports each finished drag.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QStringList>

#include <vector>

class bvSetupScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTypes = 8;
    explicit bvSetupScheduleFrame(QWidget *parent = nullptr);
    ~bvSetupScheduleFrame() override;

    // Copies rowsPerDay x 336 bytes (rowsPerDay at least 1; otherwise the grid is left empty).
    void setData(unsigned char *data, bool *changed, int rowsPerDay);
    void SetType(const QString &type);
    void SetRecType(int recordType);
    quint8 *getDataPointer() { return m_data.empty() ? nullptr : m_data.data(); }
    int leftMargin() const { return m_margin; }
    double columnWidth() const { return m_cw; }
    int rowPitch() const { return m_rh; }

    // The type keys in row order.
    static const char *typeKey(int index);

signals:
    void ChangeSchedule(quint8 *data);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutGrid();
    void drawCells();
    void drawScale();
    void applyRectangle();

    double m_cw = 0;
    int m_rh = 0, m_ch = 0;
    int m_typeIndex = 1;
    int m_margin = 0;
    QImage m_cells, m_scale;
    QPoint m_start, m_end;
    QColor m_colours[kTypes];
    QString m_type = QStringLiteral("fd");
    QStringList m_days;
    std::vector<quint8> m_data;
    int m_recordType = 0;
    bool *m_changed = nullptr;
    int m_rows = 0;
};
