/*
 * Keeps the leave type names for two views: a table with check boxes and editable names, and a
 * plain list whose entries are edited in place. Both hold the names in memory, and storing them is
 * left to the user of the models. In the table model the checked rows are kept as row numbers,
 * from which the header's box and the delete button's state are derived and sent out as signals.
 * Those numbers are valid only for the current name list, so replacing or deleting names clears
 * them.
 */
#include "attendance/bvLeaveTypeModels.h"

#include "attendance/CheckRows.h"
#include "base/XmlLanguage.h"

bvLeaveTypeModel::bvLeaveTypeModel()
{
    // The number of headers is also the column count; the empty first one stands above the check
    // boxes.
    m_headers << QString() << LoadStringFromID(1629) << LoadStringFromID(1770);
}

int bvLeaveTypeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_names.size();
}

int bvLeaveTypeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant bvLeaveTypeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.column() == 0 && role == CheckRole)
        return m_checked.contains(index.row());
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_names.at(index.row());
    return QVariant();
}

// Checking a box updates the header and resets the model, so attached views read all rows again;
// editing a name just stores the text.
bool bvLeaveTypeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !value.isValid() || index.row() >= m_names.size())
        return false;
    if (index.column() == 0 && role == CheckRole) {
        if (value.toBool()) {
            // A row may be listed once only, because updateHeaderView compares counts: with two
            // names, row 0 entered twice would look like all checked.
            if (!m_checked.contains(index.row()))
                m_checked.append(index.row());
        } else {
            m_checked.removeAll(index.row());
        }
        updateHeaderView();
        beginResetModel();
        endResetModel();
        return true;
    }
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        m_names[index.row()] = value.toString();
        return true;
    }
    return false;
}

QVariant bvLeaveTypeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return attendance::headerText(m_headers, section, orientation, role);
}

Qt::ItemFlags bvLeaveTypeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// The old row numbers mean nothing for the new names, so the checks go inside the reset, and the
// header and delete button are told afterwards.
void bvLeaveTypeModel::setTypeInfo(const QStringList &names)
{
    beginResetModel();
    m_names = names;
    m_checked.clear();
    endResetModel();
    emit changeCheckBox(Qt::Unchecked);
    emit deleteBtnEnableSig(false);
}

void bvLeaveTypeModel::updateHeaderView()
{
    if (m_checked.isEmpty()) {
        emit changeCheckBox(Qt::Unchecked);
        emit deleteBtnEnableSig(false);
        return;
    }
    // With three names, one or two checked rows give the partial state and three the full one.
    emit changeCheckBox(m_checked.size() == m_names.size() ? Qt::Checked : Qt::PartiallyChecked);
    emit deleteBtnEnableSig(true);
}

// The way from the header's box to the rows. It does not send changeCheckBox back, and a state
// other than Checked clears the rows.
void bvLeaveTypeModel::changeSubCheckBox(Qt::CheckState state)
{
    m_checked.clear();
    if (state == Qt::Checked)
        for (int i = 0; i < m_names.size(); ++i)
            m_checked.append(i);
    // Without names the last row would be -1 and give an invalid index.
    if (!m_names.isEmpty())
        emit dataChanged(index(0, 0), index(m_names.size() - 1, 0));
    emit deleteBtnEnableSig(state == Qt::Checked && !m_names.isEmpty());
}

void bvLeaveTypeModel::ShowGroupinfo()
{
    beginResetModel();
    endResetModel();
}

// The new name goes to the end, so the row numbers in m_checked still fit.
void bvLeaveTypeModel::addTypeInfo(const QString &name)
{
    beginResetModel();
    m_names.append(name);
    endResetModel();
}

void bvLeaveTypeModel::deleteGroupInfo()
{
    // Names are collected before anything is removed, since removal shifts the rows: with A, B, C
    // and rows 0 and 1 checked, taking out row 0 first would make row 1 mean C.
    QStringList names;
    for (int row : m_checked)
        if (row >= 0 && row < m_names.size())
            names.append(m_names.at(row));
    for (const QString &n : names)
        m_names.removeOne(n);
    // Cleared before updateHeaderView, which then reports an unchecked header and disables
    // deleting.
    m_checked.clear();
    updateHeaderView();
    beginResetModel();
    endResetModel();
}

bvLeaveTypeListWidgetModel::bvLeaveTypeListWidgetModel(QObject *parent) : QAbstractListModel(parent) {}

int bvLeaveTypeListWidgetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_names.size();
}

QVariant bvLeaveTypeListWidgetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return QVariant();
    if (role == NameRole || role == Qt::DisplayRole || role == Qt::EditRole)
        return m_names.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

// Accepts a value for whatever role is passed. The name is stored before closeEditor goes out, so
// a receiver that calls getData already gets the new text.
bool bvLeaveTypeListWidgetModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (!index.isValid() || index.row() >= m_names.size())
        return false;
    m_names[index.row()] = value.toString();
    emit closeEditor(index.row());
    emit dataChanged(index, index);
    return true;
}

void bvLeaveTypeListWidgetModel::addListItem(const QString &name)
{
    beginResetModel();
    m_names.append(name);
    endResetModel();
}

// A row out of range removes nothing, though the views are still reset.
void bvLeaveTypeListWidgetModel::deleteItem(int row)
{
    beginResetModel();
    if (row >= 0 && row < m_names.size())
        m_names.removeAt(row);
    endResetModel();
}

QString bvLeaveTypeListWidgetModel::getData(int row) const
{
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}

// Makes the views repaint the entries without a reset, so selection and scroll position stay.
void bvLeaveTypeListWidgetModel::updateWidgetSlot()
{
    if (!m_names.isEmpty())
        emit dataChanged(index(0), index(m_names.size() - 1));
}
