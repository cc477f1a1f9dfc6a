#include "logpage/BvLogPage.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "log/BvLog.h"
#include "log/BvLogSearch.h"
#include "logpage/BvLocalLogsModel.h"
#include "logpage/BvLogBackup.h"
#include "logpage/BvLogSearchDelege.h"
#include "model/bvTreeKinds.h"
#include "tree/BvDelTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kWaitMs = 30000;
}

std::function<void(int)> &BvLogPage::toastSeam()
{
    static std::function<void(int)> seam;
    return seam;
}

std::function<QString(QWidget *)> &BvLogPage::backupPathSeam()
{
    static std::function<QString(QWidget *)> seam;
    return seam;
}

void BvLogPage::toast(int textId)
{
    if (toastSeam())
        toastSeam()(textId);
    else
        Msg() << LoadStringFromID(textId);
}

BvLogPage::BvLogPage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BvLogPage"));
    auto *root = new QVBoxLayout(this);
    root->setSpacing(2);
    root->setContentsMargins(2, 2, 2, 2);

    // Filters, times and the search button.
    auto *top = new QHBoxLayout;
    auto *filters = new QGridLayout;
    auto label = [](int id) { return new QLabel(LoadStringFromID(id)); };
    m_pComUser = new QComboBox;
    m_pComMainType = new QComboBox;
    m_pComSubType = new QComboBox;
    for (QComboBox *c : {m_pComUser, m_pComMainType, m_pComSubType})
        c->setMinimumSize(300, 35);
    filters->addWidget(label(809), 0, 0);
    filters->addWidget(m_pComUser, 0, 1);
    filters->addWidget(label(811), 1, 0);
    filters->addWidget(m_pComMainType, 1, 1);
    filters->addWidget(label(813), 2, 0);
    filters->addWidget(m_pComSubType, 2, 1);
    auto *times = new QGridLayout;
    m_pDateStart = new QDateTimeEdit;
    m_pDateEnd = new QDateTimeEdit;
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        e->setMinimumHeight(35);
    }
    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    times->addWidget(label(810), 0, 0);
    times->addWidget(m_pDateStart, 0, 1);
    times->addWidget(label(812), 1, 0);
    times->addWidget(m_pDateEnd, 1, 1);
    m_pBtnSearch = new QPushButton(LoadStringFromID(764));
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(35);
    m_pBtnBackup = new QPushButton(LoadStringFromID(814));
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_pBtnBackup->setMinimumHeight(35);
    m_pBtnBackup->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pBtnSearch);
    buttons->addWidget(m_pBtnBackup);
    auto *timeColumn = new QVBoxLayout;
    timeColumn->addLayout(times);
    timeColumn->addLayout(buttons);
    top->addStretch(2);
    top->addLayout(filters, 3);
    top->addLayout(timeColumn, 3);
    root->addLayout(top);

    // The channel trees beside the result table.
    auto *middle = new QHBoxLayout;
    middle->setSpacing(5);
    m_pSourceTabs = new QTabWidget;
    m_pTreeGrp = new QTreeView;
    if (bvTreeModel *tree = bvTreeServices::treeModel()) {
        m_proxy = new bvTreeModelProxy(true, this);
        m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
        m_proxy->setSourceModel(tree);
        m_proxy->setDynamicSortFilter(true);
        m_pTreeGrp->setModel(m_proxy);
    }
    m_pTreeGrp->setItemDelegate(new BvLogSearchDelege(m_pTreeGrp));
    m_pTreeGrp->setHeaderHidden(true);
    m_pTreeGrp->setIndentation(20);
    m_pTreeDelGrp = new BvDelTreeView;
    m_pTreeDelGrp->settreetype(1);
    m_pSourceTabs->addTab(m_pTreeGrp, LoadStringFromID(1854));
    m_pSourceTabs->addTab(m_pTreeDelGrp, LoadStringFromID(610));
    m_pSourceTabs->setMinimumWidth(260);
    middle->addWidget(m_pSourceTabs, 1);
    m_pTableLog = new QTableView;
    m_model = new BvLocalLogsModel(this);
    m_pTableLog->setModel(m_model);
    m_pTableLog->verticalHeader()->hide();
    m_pTableLog->verticalHeader()->setDefaultSectionSize(28);
    m_pTableLog->horizontalHeader()->setStretchLastSection(true);
    m_pTableLog->setShowGrid(false);
    m_pTableLog->setFocusPolicy(Qt::NoFocus);
    m_pTableLog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableLog->setAlternatingRowColors(true);
    sizeColumns();
    middle->addWidget(m_pTableLog, 4);
    root->addLayout(middle, 1);

    // Paging.
    auto *paging = new QHBoxLayout;
    paging->setContentsMargins(0, 0, 0, 3);
    m_pLabItems = new QLabel;
    m_pLabPages = new QLabel;
    m_pEditPage = new QLineEdit;
    m_pEditPage->setMaximumWidth(50);
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setValidator(new QIntValidator(1, 1000000, m_pEditPage));
    auto arrow = [](Qt::ArrowType a, const char *name) {
        auto *b = new QToolButton;
        b->setArrowType(a);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_pBtnFrist = arrow(Qt::UpArrow, "m_pBtnFrist");
    m_pBtnPrev = arrow(Qt::LeftArrow, "m_pBtnPrev");
    m_pBtnNext = arrow(Qt::RightArrow, "m_pBtnNext");
    m_pBtnLast = arrow(Qt::DownArrow, "m_pBtnLast");
    paging->addStretch();
    paging->addWidget(m_pLabItems);
    paging->addWidget(m_pBtnFrist);
    paging->addWidget(m_pBtnPrev);
    paging->addWidget(m_pEditPage);
    paging->addWidget(m_pLabPages);
    paging->addWidget(m_pBtnNext);
    paging->addWidget(m_pBtnLast);
    root->addLayout(paging);

    for (int id : {472, 473, 474})
        m_pComMainType->addItem(LoadStringFromID(id));
    fillSubTypes(0);
    fillUsers();

    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &BvLogPage::stopWaitForDialg);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvLogPage::searchBtnOnClicked);
    connect(m_pBtnBackup, &QPushButton::clicked, this, &BvLogPage::backupBtnOnClicked);
    connect(m_pComMainType, QOverload<int>::of(&QComboBox::activated), this, &BvLogPage::logTypeCurrentIndexChangedRes);
    connect(m_pComSubType, QOverload<int>::of(&QComboBox::activated), this, &BvLogPage::subTypeCurrentIndexChangedRes);
    connect(m_pBtnFrist, &QToolButton::clicked, this, &BvLogPage::firstPage);
    connect(m_pBtnPrev, &QToolButton::clicked, this, &BvLogPage::prevPage);
    connect(m_pBtnNext, &QToolButton::clicked, this, &BvLogPage::nextPage);
    connect(m_pBtnLast, &QToolButton::clicked, this, &BvLogPage::lastPage);
    connect(m_pEditPage, &QLineEdit::returnPressed, this, [this] { showPage(m_pEditPage->text().toInt()); });
    updatePaging();
}

void BvLogPage::fillUsers()
{
    m_pComUser->clear();
    const BvUser *cur = BvSession::curUser();
    // Anyone but the super user sees only his own rows: his box offers only himself.
    if (cur && cur->Type != 0) {
        m_pComUser->addItem(cur->Name);
        return;
    }
    m_pComUser->addItem(LoadStringFromID(14));
    QStringList names;
    if (cur)
        names << cur->Name;
    if (const bvAccountTableModel *users = BvSession::users()) {
        QStringList others;
        users->getAllUserName(others);
        for (const QString &n : qAsConst(others))
            if (!names.contains(n))
                names << n;
    }
    m_pComUser->addItems(names);
}

void BvLogPage::fillSubTypes(int kind)
{
    const QSignalBlocker block(m_pComSubType);
    m_pComSubType->clear();
    m_pComSubType->addItems(BvLog::getLogSubTypeList(kind));
}

void BvLogPage::logTypeCurrentIndexChangedRes(int index)
{
    if ((index == 1 || index == 2) && m_pTreeGrp->selectionModel())
        m_pTreeGrp->selectionModel()->clearSelection();
    fillSubTypes(index);
}

void BvLogPage::subTypeCurrentIndexChangedRes(int index)
{
    // Devices and "all" of the operation log do not go by channel: the checks go.
    if (m_pComMainType->currentIndex() == 1 && (index == 0 || index == 1)) {
        if (m_pTreeGrp->selectionModel())
            m_pTreeGrp->selectionModel()->clearSelection();
        if (bvTreeModel *tree = bvTreeServices::treeModel())
            tree->clearChkForLogSearch();
    }
}

void BvLogPage::searchBtnOnClicked()
{
    const int kind = m_pComMainType->currentIndex();
    m_model->updateHeaderData(kind, true);
    BvLog::LogSearchOperation();
    const bool deleted = m_pSourceTabs->currentIndex() == 1;

    const BvUser *user = nullptr;
    const BvUser *cur = BvSession::curUser();
    if (cur && cur->Type != 0) {
        user = cur;
    } else if (m_pComUser->currentIndex() > 0) {
        const QString name = m_pComUser->currentText();
        if (cur && cur->Name == name)
            user = cur;
        const bvAccountTableModel *users = BvSession::users();
        for (int row = 0; !user && users && row < users->rowCount(); ++row)
            if (const BvUser *u = users->GetUserByRow(row); u && u->Name == name)
                user = u;
        if (!user)
            return;
    }
    const QDateTime from = m_pDateStart->dateTime();
    const QDateTime to = m_pDateEnd->dateTime();
    if (from >= to) {
        toast(484);
        return;
    }
    QList<bvChannelData *> channels;
    if (deleted)
        channels = m_pTreeDelGrp->getmodelList();
    else if (const bvTreeModel *tree = bvTreeServices::treeModel())
        channels = tree->logSearchList();
    const int sub = m_pComSubType->currentIndex();
    const bool needsChannels = kind == 0 || (kind == 1 && sub >= (deleted ? 2 : 3));
    if (channels.isEmpty() && needsChannels) {
        toast(1225);
        return;
    }
    BvLog::getLogs(user, channels, deleted, sub, from, to, kind, this);
    // No modal wait: the button rests until the answer or the time-out.
    m_searching = true;
    m_pBtnSearch->setEnabled(false);
    m_waitTimer->start(kWaitMs);
}

void BvLogPage::backupBtnOnClicked()
{
    if (m_model->itemCount() == 0)
        return;
    const QString chosen = backupPathSeam() ? backupPathSeam()(this)
                                            : QFileDialog::getSaveFileName(this, LoadStringFromID(814), QString(),
                                                                           QStringLiteral("CSV (*.csv)"));
    if (chosen.isEmpty())
        return;
    // The shown answer is the page's own copy: what is written is what is shown.
    QVector<BvLogRow> rows;
    rows.reserve(m_model->itemCount());
    for (int i = 0; i < m_model->itemCount(); ++i)
        rows << m_model->getLogForIndex(i);
    if (!BvLogBackup::writeCsv(BvLogBackup::backupName(chosen), rows)) {
        toast(481);
        return;
    }
    BvLog::LogBackupOperation();
}

void BvLogPage::stopWaitForDialg()
{
    m_waitTimer->stop();
    m_searching = false;
    m_pBtnSearch->setEnabled(true);
}

void BvLogPage::customEvent(QEvent *event)
{
    if (event->type() != QlogEvent::kType)
        return QFrame::customEvent(event);
    m_model->setLogs(static_cast<QlogEvent *>(event)->list);
    m_pBtnBackup->setEnabled(m_model->itemCount() > 0);
    m_page = 1;
    m_model->onePageLogs(m_page);
    sizeColumns();
    updatePaging();
    stopWaitForDialg();
}

void BvLogPage::sizeColumns()
{
    // The columns change with the kind: sized again after every answer. The time needs 150.
    m_pTableLog->setColumnWidth(0, 50);
    for (int c = 1; c < m_model->columnCount() - 1; ++c)
        m_pTableLog->setColumnWidth(c, 150);
}

void BvLogPage::showPage(int page)
{
    const int pages = qMax(1, m_model->pageCount());
    m_page = qBound(1, page, pages);
    m_model->onePageLogs(m_page);
    updatePaging();
}

void BvLogPage::firstPage() { showPage(1); }
void BvLogPage::prevPage() { showPage(m_page - 1); }
void BvLogPage::nextPage() { showPage(m_page + 1); }
void BvLogPage::lastPage() { showPage(m_model->pageCount()); }

void BvLogPage::updatePaging()
{
    const int pages = m_model->pageCount();
    m_pLabItems->setText(LoadStringFromID(816) + QStringLiteral(" %1").arg(m_model->itemCount()));
    m_pLabPages->setText(QStringLiteral("/ %1").arg(qMax(1, pages)));
    m_pEditPage->setText(QString::number(m_page));
    m_pBtnFrist->setEnabled(m_page > 1);
    m_pBtnPrev->setEnabled(m_page > 1);
    m_pBtnNext->setEnabled(m_page < pages);
    m_pBtnLast->setEnabled(m_page < pages);
}
