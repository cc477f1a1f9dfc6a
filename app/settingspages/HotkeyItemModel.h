#pragma once
// The hot-key table: one row per action with a keyboard shortcut, the key shown by its name.
// A key is an index into m_KeyList ("F1".."F12", then "command+A".."command+Z").
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

template <typename T>
class BvAppSettingItem;

class HotkeyItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit HotkeyItemModel(QObject *parent = nullptr);

    // Rebuilds every row: the stored keys, or the items' defaults when defaults is true.
    void initModel(bool defaults);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QList<int> keyIndexes() const { return m_keyIndexes; }
    // The settings items of the rows, in row order, for the current login mode.
    static QList<BvAppSettingItem<int> *> rowItems();
    // The names of the keys two or more rows share, ascending, each followed by one blank;
    // empty when every key is used once.
    static QString conflictText(const QList<int> &keyIndexes);
    // Stores every row's key; false (nothing stored) when two rows share a key.
    bool save(QString *conflict);

    // The 38 key names, shared with the key editor.
    static QStringList m_KeyList;

public slots:
    void ModifyHotRes(int nRow, int HotIndex);

private:
    void setHorizontalHeaderList();
    static void fillKeyList();

    QStringList m_headers;
    QList<int> m_keyIndexes;
    QStringList m_actionNames;
};
