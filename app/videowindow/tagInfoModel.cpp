/*
 * Holds a list of tags and serves it to a view as read-only text cells. Changes replace the list
 * or look up one tag by key, and each is wrapped in a model reset, so views read everything again
 * and lose their selection and stored indexes.
 */
#include "videowindow/tagInfoModel.h"

#include "base/XmlLanguage.h"

tagInfoModel::tagInfoModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The titles also set the column count, so adding one adds a column.
    for (int id : {157, 1826, 1572, 1345, 1344, 1354, 1010, 54})
        m_titles << LoadStringFromID(id);
}

void tagInfoModel::setTagInfo(const QList<tagDevInfo_> &tags)
{
    beginResetModel();
    m_tags = tags;
    endResetModel();
}

// Only the first tag with the key is removed; an unknown key changes nothing but still resets the
// model.
void tagInfoModel::delTag(int key)
{
    beginResetModel();
    for (int i = 0; i < m_tags.size(); ++i) {
        if (m_tags[i].key == key) {
            m_tags.removeAt(i);
            break;
        }
    }
    endResetModel();
}

void tagInfoModel::ModifyTag(int key, const QString &name)
{
    beginResetModel();
    for (tagDevInfo_ &t : m_tags) {
        if (t.key == key) {
            t.tagName = name;
            break;
        }
    }
    endResetModel();
}

int tagInfoModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_tags.size(); }

int tagInfoModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_titles.size(); }

QVariant tagInfoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tags.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const tagDevInfo_ &t = m_tags.at(index.row());
    switch (index.column()) {
    // Numbered from the current row: after the second of three tags is deleted, the third shows 2.
    case 0: return index.row() + 1;
    case 1: return t.tagName;
    case 2: return t.channel;
    case 3: return t.date;
    case 4: return t.time;
    // Columns 5 to 7 have titles but no text.
    default: return QVariant();
    }
}

QVariant tagInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return QVariant();
    return m_titles.at(section);
}

Qt::ItemFlags tagInfoModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
