/*
 * Holds an editable copy of the hot-key settings as a two-column table of action and key.
 * initModel loads the rows allowed by the login type, ModifyHotRes changes the copy, and save
 * writes it back once no key is used twice. Keys are kept as indexes into the shared list
 * m_KeyList, and rows are tied to settings purely by position, so the login type must not change
 * between loading and saving.
 */
#include "settingspages/HotkeyItemModel.h"

#include "widgets/delegates/HotkeyLineEdit.h"

#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"

#include <map>

QStringList HotkeyItemModel::m_KeyList;

namespace {

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

struct HotkeyRow
{
    int textId;
    // A pointer to member needs no settings object, so the table can be constant; rowItems applies
    // it to the instance.
    BvAppSettingItem<int> BvAppSettings::*item;
    bool singleDevice;  // also offered in single-device login
};

// The order here is the row order on screen and the link between a row number and its setting.
const HotkeyRow kHotkeyRows[] = {
    {1534, &BvAppSettings::hotkeyRecordType, true},   {132, &BvAppSettings::hotkeyOpenPreview, false},
    {216, &BvAppSettings::hotkeyOpenPlayBack, false}, {279, &BvAppSettings::hotkeyOpenSystem, false},
    {4, &BvAppSettings::hotkeyOpenEvent, true},       {653, &BvAppSettings::hotkeyOpenMoniton, false},
    {919, &BvAppSettings::hotkeyOpenEquipment, false}, {1541, &BvAppSettings::hotkeyLockScreen, true},
    {277, &BvAppSettings::hotkeySwitchUser, false},   {1543, &BvAppSettings::hotkeyAlarmSound, true},
    {1152, &BvAppSettings::hotkeyLocalRecord, false},
};

// Login type 1 keeps the four marked rows and other types show all eleven. Row numbers shift with
// it: row 2 is text 216 in the full table but 1541 in single-device login.
QList<const HotkeyRow *> rowsOfMode()
{
    const bool singleDevice = BvSession::loginType == 1;
    QList<const HotkeyRow *> rows;
    for (const HotkeyRow &r : kHotkeyRows) {
        if (!singleDevice || r.singleDevice)
            rows << &r;
    }
    return rows;
}

}  // namespace

HotkeyItemModel::HotkeyItemModel(QObject *parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
    initModel(false);
}

void HotkeyItemModel::setHorizontalHeaderList()
{
    m_headers = QStringList{LoadStringFromID(1545), LoadStringFromID(1546)};
}

void HotkeyItemModel::fillKeyList()
{
    // The key editor and this table name the keys from the same list.
    m_KeyList = HotkeyLineEdit::assignableKeys();
}

// The pointers refer to members of the settings object and are not owned by the caller. Without a
// settings object the list is empty, and so is the table.
QList<BvAppSettingItem<int> *> HotkeyItemModel::rowItems()
{
    QList<BvAppSettingItem<int> *> items;
    BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return items;
    for (const HotkeyRow *r : rowsOfMode())
        items << &(s->*(r->item));
    return items;
}

// With defaults set, the default keys are only shown; the stored settings change when save is
// called.
void HotkeyItemModel::initModel(bool defaults)
{
    // The reset brackets make attached views drop their old indexes while the lists are rebuilt.
    beginResetModel();
    m_actionNames.clear();
    m_keyIndexes.clear();
    m_KeyList.clear();
    const QList<BvAppSettingItem<int> *> items = rowItems();
    const QList<const HotkeyRow *> rows = rowsOfMode();
    for (int i = 0; i < items.size() && i < rows.size(); ++i) {
        m_actionNames << LoadStringFromID(rows.at(i)->textId);
        m_keyIndexes << (defaults ? items.at(i)->defaultValue : items.at(i)->value());
    }
    fillKeyList();
    endResetModel();
}

int HotkeyItemModel::rowCount(const QModelIndex &parent) const
{
    // A cell of a flat table has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_keyIndexes.size();
}

int HotkeyItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant HotkeyItemModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row >= m_keyIndexes.size() || row >= m_actionNames.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    const int key = m_keyIndexes.at(row);
    // A key outside the list (only an edited settings file gives one) shows no name.
    const QString keyName = key >= 0 && key < m_KeyList.size() ? m_KeyList.at(key) : QString();
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(m_actionNames.at(row)) : QVariant(keyName);
    // This text fills the editor when editing starts.
    if (role == Qt::EditRole && index.column() == 1)
        return keyName;
    return QVariant();
}

bool HotkeyItemModel::setData(const QModelIndex &index, const QVariant &, int)
{
    // The key itself changes only through ModifyHotRes; this refreshes the row after editing.
    if (!index.isValid() || index.row() >= m_keyIndexes.size())
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant HotkeyItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

Qt::ItemFlags HotkeyItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// The change stays in the model's copy until save. The row is checked but the key index is not:
// one outside the list is stored and shown without a name.
void HotkeyItemModel::ModifyHotRes(int nRow, int HotIndex)
{
    if (nRow < 0 || nRow >= m_keyIndexes.size())
        return;
    m_keyIndexes[nRow] = HotIndex;
    const QModelIndex cell = index(nRow, 1);
    emit dataChanged(cell, cell);
}

// Returns the names of keys used more than once, each followed by a space, in ascending index
// order. For {3, 5, 3} the map holds 3 as true and 5 as false, so only the name at index 3
// appears.
QString HotkeyItemModel::conflictText(const QList<int> &keyIndexes)
{
    // The list is empty until initModel or this call has filled it.
    if (m_KeyList.isEmpty())
        fillKeyList();
    std::map<int, bool> shared;
    for (int key : keyIndexes) {
        auto it = shared.find(key);
        if (it == shared.end())
            shared.emplace(key, false);
        else
            it->second = true;
    }
    QString text;
    for (const auto &entry : shared) {
        // Indexes outside the list never count as a conflict, so two rows holding -1 can both be
        // saved.
        if (entry.second && entry.first >= 0 && entry.first < m_KeyList.size())
            text += m_KeyList.at(entry.first) + QLatin1Char(' ');
    }
    return text;
}

// Writes all rows or none: the conflict check comes before the first setValue. The conflict text
// is also set on success, when it is empty.
bool HotkeyItemModel::save(QString *conflict)
{
    const QString text = conflictText(m_keyIndexes);
    if (conflict)
        *conflict = text;
    if (!text.isEmpty())
        return false;
    const QList<BvAppSettingItem<int> *> items = rowItems();
    for (int i = 0; i < items.size() && i < m_keyIndexes.size(); ++i)
        items.at(i)->setValue(m_keyIndexes.at(i));
    return true;
}
