#pragma once
// The models and editors of the switch's three port tables: the port properties (rate, duplex,
// flow control, on/off) and the PoE and long-distance switches. Values are positions in the
// cell's choices (role 257); the choices are role 258. A batch choice from the header applies to
// every row whose choices hold the text.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

constexpr int kPortValueRole = Qt::UserRole + 1;
constexpr int kPortChoicesRole = Qt::UserRole + 2;

struct _DevPortInfo
{
    int index = 0;
    QString name;
    int rate = 0;  // position among the row's rate choices
    int duplex = 0;
    bool flowControl = false;
    bool portSwitch = false;
    int bandwidth = 0;
    QString category;
    bool isUplink() const { return category == QLatin1String("uplink"); }
};

// The port list of a port reply, and the set body built from it (rate shifted for uplinks).
QList<_DevPortInfo> readPortProperties(const QJsonObject &reply);
QJsonObject portPropertiesBody(const QList<_DevPortInfo> &ports);

class bvPropertyConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit bvPropertyConfigModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void addPortInfo(const QList<_DevPortInfo> &ports);
    const QList<_DevPortInfo> &ports() const { return m_ports; }
    QStringList getTextScope(int row, int column) const;

public slots:
    void setBatchdropdown(int column, QString text);

private:
    // Stores position p of the column's choices in the row; false when p is not a choice.
    bool store(int row, int column, int p);
    QStringList m_titles;
    QList<_DevPortInfo> m_ports;
};

struct _DevLongDistanceInfo
{
    int index = 1;
    QString name;
    bool enabled = false;
};

// kind 1 PoE ("poe_switch"), 2 long distance ("far_switch").
const char *onOffMember(int kind);
QList<_DevLongDistanceInfo> readOnOffPorts(const QJsonObject &reply, int kind);
QJsonObject onOffPortsBody(const QList<_DevLongDistanceInfo> &ports, int kind);

class bvPOEorLongDistanceConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    bvPOEorLongDistanceConfigModel(QObject *parent, int kind);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setdataInfo(const QList<_DevLongDistanceInfo> &ports);
    const QList<_DevLongDistanceInfo> &ports() const { return m_ports; }

public slots:
    void setBatchdropdown(int column, QString text);

private:
    QStringList m_titles;
    QList<_DevLongDistanceInfo> m_ports;
};

// Combo-box editors on the value columns; placed across the cell (centred and 200 wide when
// `centred`).
class bvPortComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    bvPortComboDelegate(QObject *parent, int firstColumn, bool centred);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    int m_firstColumn;
    bool m_centred;
};

class bvPropertyConfigDelegate : public bvPortComboDelegate
{
    Q_OBJECT
public:
    explicit bvPropertyConfigDelegate(QObject *parent) : bvPortComboDelegate(parent, 1, false) {}
};

class bvPOEorLongConfigDelegate : public bvPortComboDelegate
{
    Q_OBJECT
public:
    explicit bvPOEorLongConfigDelegate(QObject *parent) : bvPortComboDelegate(parent, 1, true) {}
};
