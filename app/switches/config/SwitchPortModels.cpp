/*
 * Turns a switch's port reply into rows, holds them in two editable table models and turns them
 * back into a request body. A cell's value is a position in that cell's list of choices, not a
 * text: models and delegate exchange it under kPortValueRole and the list under kPortChoicesRole.
 * The delegate fills a combo box from the list and commits each change at once, so the rows are
 * current whenever a body is built. A batch change arrives as a text instead, because the same
 * text can stand at different positions in different rows.
 */
#include "switches/config/SwitchPortModels.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QJsonArray>

namespace {

// The order carries meaning: position 0 is off and 1 is on, and the models convert between
// position and bool on that basis.
QStringList portOnOffChoices() { return {LoadStringFromID(1671), LoadStringFromID(1670)}; }

// A missing or mistyped level yields an empty array, so such a reply reads as no ports rather than
// as an error.
QJsonArray portArrayOf(const QJsonObject &reply)
{
    return reply.value(QLatin1String("data")).toObject().value(QLatin1String("port")).toArray();
}

QJsonObject portsBody(const QJsonArray &list)
{
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("port"), list}}}};
}

}  // namespace

QList<_DevPortInfo> readPortProperties(const QJsonObject &reply)
{
    QList<_DevPortInfo> out;
    for (const QJsonValue &v : portArrayOf(reply)) {
        const QJsonObject o = v.toObject();
        _DevPortInfo p;
        p.category = o.value(QLatin1String("port_category")).toString();
        p.index = o.value(QLatin1String("index")).toInt();
        p.name = o.value(QLatin1String("port_name")).toString();
        // In the reply 1 stands for 10M, 2 for 100M and 3 for 1000M. An uplink's 2 becomes
        // position 1 and its 3 becomes position 2; 0 stays 0, and a 1, which an uplink cannot
        // offer, also becomes 0. Other ports keep the number as it is.
        const int rate = o.value(QLatin1String("port_rate")).toInt();
        // An uplink port has no "10M" choice: its stored value is the position in its choices.
        p.rate = p.isUplink() ? (rate > 0 ? rate - 1 : 0) : rate;
        p.duplex = o.value(QLatin1String("port_duplex")).toInt();
        p.flowControl = o.value(QLatin1String("flow_ctrl")).toBool();
        p.portSwitch = o.value(QLatin1String("port_switch")).toBool();
        p.bandwidth = o.value(QLatin1String("bandwidth")).toInt();
        out.append(p);
    }
    return out;
}

QJsonObject portPropertiesBody(const QList<_DevPortInfo> &ports)
{
    // Each row starts from a copy of one filled-in row: replacing a member's value costs less than
    // inserting the member, and the copies share the member names.
    static const QJsonObject rowShape{{QStringLiteral("index"), 0},
                                      {QStringLiteral("port_rate"), 0},
                                      {QStringLiteral("port_duplex"), 0},
                                      {QStringLiteral("flow_ctrl"), false},
                                      {QStringLiteral("port_switch"), false}};
    QJsonArray list;
    for (const _DevPortInfo &p : ports) {
        QJsonObject row = rowShape;
        row.insert(QLatin1String("index"), p.index);
        // Reverses the shift made in readPortProperties(): an uplink at position 2 is sent as 3,
        // while position 0 stays 0 for self-negotiation. Changing one side without the other would
        // save a different rate than the one shown.
        row.insert(QLatin1String("port_rate"), p.isUplink() && p.rate > 0 ? p.rate + 1 : p.rate);
        row.insert(QLatin1String("port_duplex"), p.duplex);
        row.insert(QLatin1String("flow_ctrl"), p.flowControl);
        row.insert(QLatin1String("port_switch"), p.portSwitch);
        list.append(row);
    }
    return portsBody(list);
}

bvPropertyConfigModel::bvPropertyConfigModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_titles{QStringLiteral("Port Name"), QStringLiteral("Rate"), QStringLiteral("Duplex"),
               QStringLiteral("Flow Control"), QStringLiteral("Switch")}
{
}

int bvPropertyConfigModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_ports.size(); }

int bvPropertyConfigModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QStringList bvPropertyConfigModel::getTextScope(int row, int column) const
{
    // A row out of range counts as no uplink, so the m_ports.at(row) further down is reached with
    // a valid row only.
    const bool uplink = row >= 0 && row < m_ports.size() && m_ports.at(row).isUplink();
    switch (column) {
    case 1:
        if (!uplink)
            return {QStringLiteral("Self-negotiation"), QStringLiteral("10M"), QStringLiteral("100M")};
        // The test is for exactly 1000; with any other bandwidth an uplink gets the two-entry
        // list.
        if (m_ports.at(row).bandwidth == 1000)
            return {QStringLiteral("Self-negotiation"), QStringLiteral("100M"), QStringLiteral("1000M")};
        return {QStringLiteral("Self-negotiation"), QStringLiteral("100M")};
    case 2: return {QStringLiteral("Self-negotiation")};
    case 3: return portOnOffChoices();
    case 4: return uplink ? QStringList{LoadStringFromID(1670)} : portOnOffChoices();
    default: return {};
    }
}

QVariant bvPropertyConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() >= m_ports.size())
        return QVariant();
    const _DevPortInfo &p = m_ports.at(index.row());
    if (role == Qt::DisplayRole && index.column() == 0)
        return p.name;
    if (role == kPortChoicesRole)
        return getTextScope(index.row(), index.column());
    // The value columns give no display text of their own; what they hold is seen through the
    // combo boxes of the delegate.
    if (role != kPortValueRole)
        return QVariant();
    switch (index.column()) {
    case 1: return p.rate;
    // The duplex list has a single entry, so its position is 0 whatever number the reply held in
    // p.duplex.
    case 2: return 0;
    case 3: return p.flowControl ? 1 : 0;
    // An uplink port offers only "on", the first and only entry of its choices.
    case 4: return p.isUplink() ? 0 : (p.portSwitch ? 1 : 0);
    default: return QVariant();
    }
}

// Writes position p into the row if the cell offers it. Column 0 has no choices and is refused by
// the range test. The row itself is not checked, as getTextScope() answers for a bad row too, so
// callers must pass one that exists: setData() tests it and setBatchdropdown() loops over the
// rows.
bool bvPropertyConfigModel::store(int row, int column, int p)
{
    const int choices = getTextScope(row, column).size();
    if (p < 0 || p >= choices)
        return false;
    _DevPortInfo &port = m_ports[row];
    switch (column) {
    case 1: port.rate = p; break;
    case 2: port.duplex = p; break;
    case 3: port.flowControl = p != 0; break;
    // The uplink's single entry is "on".
    case 4: port.portSwitch = port.isUplink() ? true : p != 0; break;
    default: return false;
    }
    return true;
}

bool bvPropertyConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    // True here means no more than that the index was valid: a foreign role or a row that is gone
    // stores nothing.
    if (role != kPortValueRole || index.row() >= m_ports.size())
        return true;
    // A position outside the cell's choices (an editor without a current entry) keeps the value.
    store(index.row(), index.column(), value.toInt());
    return true;
}

void bvPropertyConfigModel::addPortInfo(const QList<_DevPortInfo> &ports)
{
    // A reload of the same switch keeps the rows and their open editors: rebuilding the editors
    // of 48 ports stalls the page. Rows whose choices differ (another port kind or bandwidth) reset.
    bool sameShape = !m_ports.isEmpty() && ports.size() == m_ports.size();
    // createEditor() reads the choices once, so an editor may stay open only while its list stays
    // the same. That list depends on the port kind and the bandwidth, hence these two are compared
    // and names or values are not. An empty old list always takes the reset path.
    for (int row = 0; sameShape && row < ports.size(); ++row)
        sameShape = ports.at(row).isUplink() == m_ports.at(row).isUplink() &&
                    ports.at(row).bandwidth == m_ports.at(row).bandwidth;
    if (sameShape) {
        m_ports = ports;
        // Makes the view reload its open editors through setEditorData(). Neither list is empty
        // here, so the last row is a valid index.
        emit dataChanged(index(0, 0), index(m_ports.size() - 1, columnCount() - 1));
        return;
    }
    // A reset closes the view's open editors, persistent ones too; they have to be opened again
    // afterwards.
    beginResetModel();
    m_ports = ports;
    endResetModel();
}

void bvPropertyConfigModel::setBatchdropdown(int column, QString text)
{
    for (int row = 0; row < m_ports.size(); ++row) {
        // Looked up per row: 100M is position 2 on an electric port but 1 on an uplink. 10M is not
        // found on an uplink, nor is "off" in its switch column, and that row then keeps its
        // value.
        const int p = getTextScope(row, column).indexOf(text);
        if (p >= 0)
            store(row, column, p);
    }
    if (!m_ports.isEmpty())
        emit dataChanged(index(0, column), index(m_ports.size() - 1, column));
}

const char *onOffMember(int kind) { return kind == 1 ? "poe_switch" : "far_switch"; }

QList<_DevLongDistanceInfo> readOnOffPorts(const QJsonObject &reply, int kind)
{
    QList<_DevLongDistanceInfo> out;
    for (const QJsonValue &v : portArrayOf(reply)) {
        const QJsonObject o = v.toObject();
        // Uplink ports are left out, so they have no row in the table and no entry in the body
        // built from these rows.
        if (o.value(QLatin1String("port_category")).toString() == QLatin1String("uplink"))
            continue;
        _DevLongDistanceInfo p;
        p.index = o.value(QLatin1String("index")).toInt();
        p.name = o.value(QLatin1String("port_name")).toString();
        p.enabled = o.value(QLatin1String(onOffMember(kind))).toBool();
        out.append(p);
    }
    return out;
}

QJsonObject onOffPortsBody(const QList<_DevLongDistanceInfo> &ports, int kind)
{
    const QLatin1String member(onOffMember(kind));
    // Built on each call, unlike the shape of the property rows, because the member name depends
    // on the kind. For kind 1 a row ends up as index and poe_switch.
    const QJsonObject rowShape{{QStringLiteral("index"), 0}, {member, false}};
    QJsonArray list;
    for (const _DevLongDistanceInfo &p : ports) {
        QJsonObject row = rowShape;
        row.insert(QLatin1String("index"), p.index);
        row.insert(member, p.enabled);
        list.append(row);
    }
    return portsBody(list);
}

// Kind 1 is PoE and 2 long distance, as in onOffMember(). BvPortSwControlHeaderView numbers them
// the other way round, 1 for long distance and 2 for PoE, so a kind must be translated between the
// two. Any other kind leaves the titles empty and the table without columns.
bvPOEorLongDistanceConfigModel::bvPOEorLongDistanceConfigModel(QObject *parent, int kind) : QAbstractTableModel(parent)
{
    if (kind == 1)
        m_titles = QStringList{QStringLiteral("Port Name"), QStringLiteral("POE Switch")};
    else if (kind == 2)
        m_titles = QStringList{QStringLiteral("Port Name"), QStringLiteral("Long Distance Switch")};
}

int bvPOEorLongDistanceConfigModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ports.size();
}

int bvPOEorLongDistanceConfigModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant bvPOEorLongDistanceConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() >= m_ports.size())
        return QVariant();
    const _DevLongDistanceInfo &p = m_ports.at(index.row());
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(p.name) : QVariant();
    if (index.column() != 1)
        return QVariant();
    if (role == kPortValueRole)
        return p.enabled ? 1 : 0;
    if (role == kPortChoicesRole)
        return portOnOffChoices();
    return QVariant();
}

bool bvPOEorLongDistanceConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role != kPortValueRole || index.row() >= m_ports.size())
        return true;
    // A combo box without a current entry reports -1, which must not be taken for "on" by the != 0
    // test.
    if (index.column() == 1 && value.toInt() >= 0)
        m_ports[index.row()].enabled = value.toInt() != 0;
    return true;
}

QVariant bvPOEorLongDistanceConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

void bvPOEorLongDistanceConfigModel::setdataInfo(const QList<_DevLongDistanceInfo> &ports)
{
    // As for the property table: the same number of rows keeps the open editors.
    if (!m_ports.isEmpty() && ports.size() == m_ports.size()) {
        m_ports = ports;
        emit dataChanged(index(0, 0), index(m_ports.size() - 1, columnCount() - 1));
        return;
    }
    // Reached on the first load and when the number of ports changes; the view's open editors are
    // closed by it.
    beginResetModel();
    m_ports = ports;
    endResetModel();
}

void bvPOEorLongDistanceConfigModel::setBatchdropdown(int column, QString text)
{
    const int p = portOnOffChoices().indexOf(text);
    // The choices are the same for all rows here, so one lookup is enough. A text that is not
    // found gives -1 and changes nothing.
    if (column == 1 && p >= 0)
        for (_DevLongDistanceInfo &port : m_ports)
            port.enabled = p != 0;
    if (!m_ports.isEmpty())
        emit dataChanged(index(0, column), index(m_ports.size() - 1, column));
}

bvPortComboDelegate::bvPortComboDelegate(QObject *parent, int firstColumn, bool centred)
    : QStyledItemDelegate(parent), m_firstColumn(firstColumn), m_centred(centred)
{
}

void bvPortComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    // Works on a copy of the option, so that the focus frame is dropped without touching the
    // caller's.
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
}

QWidget *bvPortComboDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Null tells the view that the cell has no editor; columns before m_firstColumn therefore stay
    // plain text.
    if (index.column() < m_firstColumn)
        return nullptr;
    auto *combo = new BvXPComboBox(parent);
    // Filled before the signal is connected: adding items to an empty combo box moves its index
    // from -1 to 0, and a connected slot would commit that 0 over the stored value.
    combo->addItems(index.data(kPortChoicesRole).toStringList());
    // A choice reaches the model at once, so a save right after it sends it.
    auto *self = const_cast<bvPortComboDelegate *>(this);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), self,
            [self, combo] { emit self->commitData(combo); });
    return combo;
}

void bvPortComboDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    // Loading a value must not look like a choice, or the index change would commit straight back
    // into the model.
    const QSignalBlocker block(combo);
    const int p = index.data(kPortValueRole).toInt();
    // A value outside the list leaves the box without a current entry. An electric port with rate
    // 3 has only positions 0 to 2, so the box is blank, and the model still holds 3 until the user
    // picks something.
    combo->setCurrentIndex(p >= 0 && p < combo->count() ? p : -1);
}

// Passes the position, which may be -1; the models' setData() ignores a negative one.
void bvPortComboDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentIndex(), kPortValueRole);
}

void bvPortComboDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &) const
{
    const QRect cell = option.rect;
    // Centred editors are 200 wide whatever the cell: in a cell 400 wide at left 100 the box
    // starts at 200. Otherwise the box fills the cell's width. Both leave 2 pixels free above and
    // below.
    if (m_centred) {
        editor->setFixedSize(200, cell.height() - 4);
        editor->move(cell.left() + cell.width() / 2 - 100, cell.top() + 2);
    } else {
        editor->setFixedSize(cell.width(), cell.height() - 4);
        editor->move(cell.left(), cell.top() + 2);
    }
}
