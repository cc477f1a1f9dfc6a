#pragma once
// The table of the batch upgrade: one row per device behind the switch's ports, read from its
// record at every paint (check box, switch port, name, address, type, version, port, state or
// progress bar); the firmware versions also come from the switch's broadcast answer. The
// delegate draws the progress bar, toggles the check boxes and edits the port. GUI thread.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class BvSubDevInfo;

class BvDevUpgradeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kProgressRole = Qt::UserRole + 2;

    explicit BvDevUpgradeModel(QObject *parent = nullptr);
    ~BvDevUpgradeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces the rows (the model owns the new list; the old one goes back to the caller).
    QList<BvSubDevInfo *> SetSubDevList(const QList<BvSubDevInfo *> &list);
    // Gives up every row without deleting it.
    QList<BvSubDevInfo *> takeAll();
    BvSubDevInfo *getSubDevByRow(int row) const;
    QList<BvSubDevInfo *> getSelSubDev() const;
    const QList<BvSubDevInfo *> &rows() const { return m_rows; }
    void UpdateVersion(const QJsonObject &reply);
    void analyseDataChange();
    static QString getDevTypeName(quint64 code);
    static QString stateText(int state);

signals:
    void checkStateToHeaderView(int state);

public slots:
    void onCheckStateChange(int state);
    void updateUpgradeModel();

private:
    QList<BvSubDevInfo *> m_rows;
    QStringList m_titles;
};

class BvDevUpgradeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvDevUpgradeDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool CheckEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index, QAbstractItemModel *model);
    static bool restoreCursor();
    // The bar's frame and filled part in a cell of this rectangle at this percentage.
    static QRectF barFrame(const QRect &cell);
    static QRectF barFill(const QRect &cell, int percent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
