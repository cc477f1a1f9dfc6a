#pragma once
// The detail window's table: one person's captures of one day (number and check, channel, start,
// end, play button), the checked rows kept in the order they were checked. One model serves the
// process (shared()); the detail window fills it.
#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

#include <memory>

class BvAttendanceTableModel;
class DeviceIteminfo;
class SSPushButton;

// One capture row.
struct BvAttendanceDetailObj
{
    qint64 personId = -1;
    QVariant uuid = -1;
    int isChk = 0;
    int status = 0;
    QString chName;
    QDateTime startTime;
    QDateTime endTime;
};

class BvAttendanceDetailTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kCheckRole = Qt::UserRole + 1024;

    explicit BvAttendanceDetailTableModel(QObject *parent = nullptr);
    ~BvAttendanceDetailTableModel() override;
    // The process's model, made on first use and deleted when the application ends.
    static BvAttendanceDetailTableModel *shared();

    void setHorizontalHeaderList();
    // The person's captures of the day from the statistics model, in the order they were added;
    // channel names from the device's own channels in the tree.
    void setInfo(qint64 personId, const QDate &day, DeviceIteminfo *device, BvAttendanceTableModel *from);
    void updateHeaderView();
    QList<int> getChkLs() const { return m_checked; }
    void clearChecked() { m_checked.clear(); }
    const BvAttendanceDetailObj *row(int r) const { return r >= 0 && r < m_rows.size() ? m_rows.at(r).get() : nullptr; }
    int summaryState() const;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

public slots:
    void headerViewStateToTable(int state);

signals:
    void checkStateToHeaderView(int state);

private:
    QStringList m_titles;
    QList<int> m_checked;
    QList<std::shared_ptr<BvAttendanceDetailObj>> m_rows;
};

class BvAttendanceDetailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvAttendanceDetailDelegate(QObject *parent = nullptr);
    ~BvAttendanceDetailDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static QRect getCheckBoxRect(const QStyleOptionViewItem &option);
    static QRect playRect(const QRect &cell);
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool PlayEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

signals:
    void playVideo(int row);

private:
    QPoint m_mousePos;
    std::unique_ptr<SSPushButton> m_playButton;  // lends its look; never shown
    int m_mouseState = -1;                       // -1 none, 0 over the play button, 1 pressed on it
    bool m_handled = false;
};
