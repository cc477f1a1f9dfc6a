#include "switches/config/bvRemoteSwitchSettingLog.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "switches/SwitchJson.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/config/SwitchStatusModels.h"
#include "switches/config/SwitchToast.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {

const QStringList &subTypes(int mainType)
{
    static const QStringList system{"SystemStartup", "Reboot", "Update"};
    static const QStringList operate{"BaceSystem Settings", "User Settings", "Search Log", "Load Default",
                                     "Network Settings", "port attributes", "Search Dev"};
    static const QStringList account{"Login"};
    static const QStringList alarm{"POE power on", "POE power off", "Port net link", "Port net off", "POEPowerMax",
                                   "POEPowerRecovery"};
    static const QStringList all = system + operate + account + alarm;
    switch (mainType) {
    case 1: return system;
    case 2: return operate;
    case 3: return account;
    case 4: return alarm;
    default: return all;
    }
}

}  // namespace

std::function<QString()> bvRemoteSwitchSettingLog::s_chooseFile = [] { return chooseSwitchSaveFile(QStringLiteral(".xlsx")); };

BvSwitchSettingLogModel::BvSwitchSettingLogModel(QObject *parent)
    : QAbstractTableModel(parent), m_titles{"index", "Operating time", "Main type", "Sub type", "Port", "ip"}
{
}

void BvSwitchSettingLogModel::SetLoginfo(QList<_BvSwitchInfoLog> list)
{
    beginResetModel();
    m_logs = std::move(list);
    endResetModel();
}

int BvSwitchSettingLogModel::rowCount(const QModelIndex &) const { return m_logs.size(); }
int BvSwitchSettingLogModel::columnCount(const QModelIndex &) const { return m_titles.size(); }

QString BvSwitchSettingLogModel::portText(int port, int portCount)
{
    if (port == -1)
        return QString();
    return port < portCount ? QStringLiteral("Eth%1").arg(port) : QStringLiteral("G1");
}

QVariant BvSwitchSettingLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || index.row() >= m_logs.size())
        return QVariant();
    const _BvSwitchInfoLog &l = m_logs.at(index.row());
    switch (index.column()) {
    case 0: return index.row() + 1;
    case 1: return l.logDate + QLatin1Char(' ') + l.logTime;
    case 2: return l.mainType;
    case 3: return l.subType;
    case 4: return l.port == -1 ? QVariant() : QVariant(portText(l.port, m_portCount));
    case 5: return l.ip;
    default: return QVariant();
    }
}

QVariant BvSwitchSettingLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

bvRemoteSwitchSettingLog::bvRemoteSwitchSettingLog(QWidget *parent) : QWidget(parent)
{
    init();
    CreateConnect();
}

void bvRemoteSwitchSettingLog::init()
{
    auto *grid = new QGridLayout(this);
    auto *mainLabel = switchLabel("m_pLabMainType", LoadStringFromID(1789), this);
    mainLabel->setMinimumSize(100, 23);
    grid->addWidget(mainLabel, 0, 0);
    m_main = new BvXPComboBox(this);
    m_main->setObjectName(QStringLiteral("m_pComMainType"));
    m_main->setMinimumHeight(35);
    m_main->addItems({"All", "System", "Operate", "Account", "Alarm"});
    grid->addWidget(m_main, 0, 1);
    // The spacer label has its own cell: left out of the grid it lay at the page's corner,
    // over the top of the main-type label.
    auto *gap = switchLabel("label", QString(), this);
    gap->setMinimumWidth(50);
    grid->addWidget(gap, 0, 2);

    grid->addWidget(switchLabel("m_pLabStartTime", LoadStringFromID(810), this), 1, 0);
    m_start = new BvDateTimeEdit(this);
    m_start->setObjectName(QStringLiteral("m_pDateTimeEditStart"));
    m_start->setMinimumSize(200, 35);
    m_start->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(switchLabel("m_pLabEndTime", LoadStringFromID(812), this), 1, 3);
    m_end = new BvDateTimeEdit(this);
    m_end->setObjectName(QStringLiteral("m_pDateTimeEditEnd"));
    m_end->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    grid->addWidget(m_end, 1, 4);
    m_search = switchTableButton(LoadStringFromID(781), this);
    grid->addWidget(m_search, 1, 5);

    grid->addWidget(switchLabel("m_LabSubType", LoadStringFromID(813), this), 2, 0);
    m_sub = new BvXPComboBox(this);
    m_sub->setObjectName(QStringLiteral("m_comSubType"));
    grid->addWidget(m_sub, 2, 1);
    grid->addWidget(switchLabel("m_LabPort", LoadStringFromID(1909), this), 2, 3);
    m_port = new BvXPComboBox(this);
    m_port->setObjectName(QStringLiteral("m_comPortType"));
    m_port->addItem(QStringLiteral("All"));
    grid->addWidget(m_port, 2, 4);
    m_filter = switchTableButton(LoadStringFromID(782), this);
    m_filter->hide();
    grid->addWidget(m_filter, 2, 5);

    grid->addWidget(switchLabel("label_2", QStringLiteral("Export path"), this), 3, 0);
    m_path = new bvBaseLineEdit(this);
    m_path->setObjectName(QStringLiteral("line_path"));
    m_path->setReadOnly(true);
    grid->addWidget(m_path, 3, 1, 1, 4);
    m_export = switchTableButton(LoadStringFromID(1375), this);
    grid->addWidget(m_export, 3, 5);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("m_pTableViewLog"));
    grid->addWidget(m_table, 4, 0, 1, 6);
    auto *paging = new QHBoxLayout;
    paging->addStretch(1);
    const char *names[] = {"m_pBtnFirst", "m_pBtnPrev", "m_pBtnNext", "m_pBtnLast"};
    const char *pictures[] = {"faceID/first", "faceID/prev", "faceID/next", "faceID/last"};
    for (int i = 0; i < 4; ++i) {
        // Each picture is a strip of four 16 x 16 states side by side: as a plain icon it shrank
        // to a sliver on a grey button. The strip button shows the state's own slice.
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setFixedSize(16, 16);
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(pictures[i]), true, "png"), 3, 16, 6, 0);
        m_pages[i] = b;
    }
    m_pageEdit = new bvBaseLineEdit(this);
    m_pageEdit->setObjectName(QStringLiteral("m_pEditPage"));
    m_pageEdit->setFixedWidth(100);
    m_pageLabel = switchLabel("m_pLabPage", QStringLiteral("/0"), this);
    paging->addWidget(m_pages[0]);
    paging->addWidget(m_pages[1]);
    paging->addWidget(m_pageEdit);
    paging->addWidget(m_pageLabel);
    paging->addWidget(m_pages[2]);
    paging->addWidget(m_pages[3]);
    grid->addLayout(paging, 5, 0, 1, 6);

    m_model = new BvSwitchSettingLogModel(this);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    auto *header = new QHeaderView(Qt::Horizontal, m_table);
    header->setStretchLastSection(true);
    m_table->setHorizontalHeader(header);
    m_table->setItemDelegate(new QStyledItemDelegate(m_table));
    m_table->setModel(m_model);
    m_table->resizeColumnsToContents();
    SetSubType(0);
    m_pageEdit->installEventFilter(this);
}

void bvRemoteSwitchSettingLog::CreateConnect()
{
    connect(m_search, &QPushButton::clicked, this, &bvRemoteSwitchSettingLog::SearchSwitchLogReq);
    connect(m_export, &QPushButton::clicked, this, &bvRemoteSwitchSettingLog::exportSwitchLog);
    connect(m_main, QOverload<int>::of(&QComboBox::activated), this, &bvRemoteSwitchSettingLog::SetSubType);
    connect(m_filter, &QPushButton::clicked, this, &bvRemoteSwitchSettingLog::FilterLogInfo);
    for (QToolButton *b : m_pages)
        connect(b, &QToolButton::clicked, this, &bvRemoteSwitchSettingLog::OnPageBtnClick);
}

QJsonObject bvRemoteSwitchSettingLog::getSwitchLogObj() const
{
    const QDateTime s = m_start->dateTime(), e = m_end->dateTime();
    return QJsonObject{{"data", QJsonObject{{"start_date", s.toString(QStringLiteral("MM/dd/yyyy"))},
                                            {"end_date", e.toString(QStringLiteral("MM/dd/yyyy"))},
                                            {"start_time", s.toString(QStringLiteral("HH:mm:ss"))},
                                            {"end_time", e.toString(QStringLiteral("HH:mm:ss"))},
                                            {"main_type", m_main->currentText()}}}};
}

QString bvRemoteSwitchSettingLog::Conversionformat(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() >= 3 && !parts[0].isEmpty() && !parts[1].isEmpty() && !parts[2].isEmpty())
        return QStringLiteral("%1/%2/%3").arg(parts[1], parts[2], parts[0]);
    return text;
}

bool bvRemoteSwitchSettingLog::passes(const _BvSwitchInfoLog &log) const
{
    const QString sub = m_sub->currentText();
    const int port = m_port->currentIndex();
    return (sub == QLatin1String("All") || sub == log.subType) && (port == 0 || port == log.port);
}

void bvRemoteSwitchSettingLog::AnalysisSwitchLog(const QJsonObject &reply)
{
    m_all.clear();
    m_shown.clear();
    const QJsonArray entries = reply.value(QLatin1String("data")).toObject().value(QLatin1String("log")).toArray();
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        _BvSwitchInfoLog log;
        log.mainType = SwitchJson::text(e, "main_type");
        log.subType = SwitchJson::text(e, "sub_type");
        log.logTime = SwitchJson::text(e, "start_time");
        log.logDate = Conversionformat(SwitchJson::text(e, "start_date"));
        log.port = SwitchJson::present(e, "port") ? e.value(QLatin1String("port")).toInt() : -1;
        log.ip = SwitchJson::text(e, "ip");
        if (passes(log))
            m_all.prepend(log);
    }
    m_shown = m_all;
    updatePageCountRsp(m_shown.size());
    showPage();
}

void bvRemoteSwitchSettingLog::setPortSubInfo(quint64 modelCode)
{
    m_port->clear();
    m_port->addItem(QStringLiteral("All"));
    int count = 9;
    if (modelCode == SwitchStatus::kEightPortModel)
        m_port->addItems({"Eth1", "Eth2", "Eth3", "Eth4", "Eth5", "Eth6", "Eth7", "Eth8", "G1"});
    else if (modelCode == SwitchStatus::kFourPortModel) {
        m_port->addItems({"Eth1", "Eth2", "Eth3", "Eth4", "G1"});
        count = 5;
    }
    m_model->setPortCount(count);
}

void bvRemoteSwitchSettingLog::updatePageCountRsp(int count)
{
    m_pageCount = qMax(1, (count + kPageRows - 1) / kPageRows);
    m_pageLabel->setText(QStringLiteral("/%1").arg(m_pageCount));
    m_curPage = 1;
    m_pageEdit->setText(QStringLiteral("1"));
}

void bvRemoteSwitchSettingLog::showPage()
{
    const int from = qMax(0, (m_curPage - 1) * kPageRows);
    m_model->SetLoginfo(m_shown.mid(from, qMax(0, qMin(m_curPage * kPageRows, m_shown.size()) - from)));
}

void bvRemoteSwitchSettingLog::SetSubType(int MainType)
{
    m_sub->clear();
    m_sub->addItem(QStringLiteral("All"));
    m_sub->addItems(subTypes(MainType));
    m_sub->setCurrentIndex(0);
}

void bvRemoteSwitchSettingLog::OnPageBtnClick()
{
    if (m_shown.isEmpty())
        return;
    QObject *b = sender();
    if (b == m_pages[0]) {
        m_curPage = 1;
    } else if (b == m_pages[3]) {
        if (m_curPage == m_pageCount)
            return;
        m_curPage = m_pageCount;
    } else if (b == m_pages[1]) {
        if (m_curPage < 2)
            return;
        --m_curPage;
    } else if (b == m_pages[2]) {
        if (m_curPage >= m_pageCount)
            return;
        ++m_curPage;
    } else {
        return;
    }
    m_pageEdit->setText(QString::number(m_curPage));
    showPage();
}

bool bvRemoteSwitchSettingLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int n = m_pageEdit->text().toInt();
            if (n <= 0) {
                m_pageEdit->setText(QStringLiteral("0"));
                m_pages[0]->click();
            } else if (n < m_pageCount) {
                m_curPage = n;
                showPage();
            } else {
                m_pageEdit->setText(QString::number(m_pageCount));
                m_pages[3]->click();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void bvRemoteSwitchSettingLog::FilterLogInfo()
{
    m_shown.clear();
    for (const _BvSwitchInfoLog &l : m_all)
        if (passes(l))
            m_shown.append(l);
    updatePageCountRsp(m_shown.size());
    showPage();
}

void bvRemoteSwitchSettingLog::exportSwitchLog()
{
    if (m_shown.isEmpty())
        return;
    QString path = s_chooseFile ? s_chooseFile() : QString();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    QString name = info.fileName();
    if (name.contains(QLatin1Char('.')))
        name = name.section(QLatin1Char('.'), 0, 0);
    path = info.dir().filePath(name + QStringLiteral(".xlsx"));
    BvSpreadsheet book;
    book.addSheet(QStringLiteral("Sheet1"));
    const QString head[] = {LoadStringFromID(157), "Operating time", "Main type", "Sub type", "Port", "ip"};
    for (int c = 0; c < 6; ++c)
        book.write(1, c + 1, head[c]);
    for (int i = 0; i < m_shown.size(); ++i) {
        const _BvSwitchInfoLog &l = m_shown.at(i);
        // Every cell is text, the numbers too.
        const QString cells[] = {QString::number(i + 1), l.logDate + QLatin1Char(' ') + l.logTime, l.mainType, l.subType,
                                 l.port == -1 ? QString() : QString::number(l.port), l.ip};
        for (int c = 0; c < 6; ++c)
            if (!cells[c].isEmpty())
                book.write(i + 2, c + 1, cells[c]);
    }
    if (book.saveAs(path))
        m_path->setText(path);
    else
        switchFailureToast(LoadStringFromID(11901).arg(path));
}
