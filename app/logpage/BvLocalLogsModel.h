#pragma once
// The found logs of the last search, shown a page at a time. Column 0 is the row number within
// the page; the other columns depend on the kind of the search (system rows have no group or
// channel). The model keeps its own copy of the rows: a later deletion never changes it.
#include "log/BvLogSearch.h"

#include <QAbstractTableModel>
#include <QStringList>

class BvLocalLogsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    explicit BvLocalLogsModel(QObject *parent = nullptr);

    // The columns of the coming answer: kind 0 alarm, 1 operation, 2 system.
    void updateHeaderData(int kind, bool local);
    // One column's title in place of the kind's own.
    void setHeaderText(int section, const QString &text);
    // Takes the rows of an answer; the page stays empty until onePageLogs.
    void setLogs(QVector<BvLogRow> rows);
    // Makes page (counted from 1) the current page; past the end it is empty.
    void onePageLogs(int page);
    int itemCount() const { return m_all.size(); }
    int pageCount() const { return (m_all.size() + kPageSize - 1) / kPageSize; }
    const BvLogRow &getLogForIndex(int index) const { return m_all.at(index); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<BvLogRow> m_all;
    int m_first = 0;
    int m_count = 0;
    int m_kind = 0;
    bool m_local = true;
    QStringList m_headers;
};
