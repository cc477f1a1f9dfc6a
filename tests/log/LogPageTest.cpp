// The log page offscreen: refusals, an answer paged, and a page closed before its answer.
#include "database/DatabaseFixture.h"
#include "common/TestSupport.h"

#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "log/BvLog.h"
#include "logpage/BvLocalLogsModel.h"
#include "logpage/BvLogBackup.h"
#include "widgets/messages/Widget_Popup.h"
#include "logpage/BvLogPage.h"
#include "logpage/BvLogSearchDelege.h"
#include "logpage/QLineDelegate.h"
#include "model/bvTreeKinds.h"
#include "users/BvSession.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "base/XmlLanguage.h"
#include "base/ResFun.h"

#include <QComboBox>
#include <QIcon>
#include <QTest>
#include <QToolButton>
#include <QImage>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QTableView>
#include <QMouseEvent>
#include <QPainter>
#include <QDateTimeEdit>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QProcess>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace {

class LogPageTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        admin.ID = 1;
        admin.Type = 0;
        BvSession::setCurUser(&admin);
        BvLogPage::toastSeam() = [this](int id) { toasts << id; };
    }
    void TearDown() override
    {
        // The user is this fixture's member: no later case may find it.
        BvSession::setCurUser(nullptr);
        BvLogPage::toastSeam() = {};
        DatabaseTest::TearDown();
    }
    // System rows of today, one a minute from 01:00.
    static void seedToday(int count)
    {
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
            db->getDB()->transaction();
            QSqlQuery q(*db->getDB());
            q.prepare(QStringLiteral("INSERT INTO TSystemLog (UserID,HappenTime,LogType,Content) VALUES (1,:t,1,'1')"));
            for (int i = 0; i < count; ++i) {
                q.bindValue(QStringLiteral(":t"), QDateTime(QDate::currentDate(), QTime(1, 0).addSecs(60 * i))
                                                      .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                q.exec();
            }
            db->getDB()->commit();
        });
    }

    BvUser admin;
    QList<int> toasts;
};

TEST_F(LogPageTest, RefusalsNameTheirReason)
{
    BvLogPage page;
    // An end before the start.
    page.m_pDateEnd->setDateTime(page.m_pDateStart->dateTime().addSecs(-1));
    page.m_pBtnSearch->click();
    // The alarm log goes by channel: none checked.
    page.m_pDateEnd->setDateTime(page.m_pDateStart->dateTime().addSecs(3600));
    page.m_pComMainType->setCurrentIndex(0);
    page.m_pBtnSearch->click();
    EXPECT_EQ(toasts, (QList<int>{484, 1225}));
    EXPECT_FALSE(page.searching());
}

// Without the seam a refusal reaches the user as a failure toast with its own text, never with
// the tick of a success.
TEST_F(LogPageTest, ARefusalShowsTheFailureToast)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    BvLogPage::toastSeam() = {};
    BvLogPage page;
    page.m_pComMainType->setCurrentIndex(0);
    page.m_pBtnSearch->click();
    Widget_Popup *popup = Msg().toastPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textLabel()->text(), LoadStringFromID(1225));
    EXPECT_TRUE(popup->textLabel()->styleSheet().contains(QStringLiteral("#E43333")))
        << popup->textLabel()->styleSheet().toStdString();
    popup->closeResponse();
}

TEST_F(LogPageTest, DeviceSubTypeListsByMainType)
{
    struct Case
    {
        int index;
        int size;
        const char *second;
        const char *last;
    } cases[] = {{0, 148, "SystemStartup", "Stranger"}, {8, 148, "SystemStartup", "Stranger"},
                 {-1, 148, "SystemStartup", "Stranger"}, {1, 8, "SystemStartup", "Ntp"},
                 {2, 86, "RECParameters", "SNMPSettings"}, {3, 29, "MotionStart", "OdEnd"},
                 {6, 7, "FormatHDD", "HddSmart"}, {7, 2, "Stranger", "Stranger"}};
    for (const Case &c : cases) {
        const QStringList l = BvLogPage::getRemoteSubType(c.index);
        EXPECT_EQ(l.size(), c.size) << c.index;
        EXPECT_EQ(l.value(0), "All");
        EXPECT_EQ(l.value(1), c.second) << c.index;
        EXPECT_EQ(l.last(), c.last) << c.index;
    }
    // The operation list names three settings twice.
    const QStringList op = BvLogPage::getRemoteSubType(2);
    EXPECT_EQ(op.count("MainstreamSettings"), 2);
    EXPECT_EQ(op.indexOf("DisplaySettings"), 9);
    EXPECT_EQ(op.lastIndexOf("AbnormalSettings"), 78);
}

TEST_F(LogPageTest, DeviceTabFiltersItsAnswerBySubTypeAndChannel)
{
    BvLogPage page;
    page.show();
    page.m_pTabWidget->setCurrentIndex(1);
    page.tabBarClicked(1);
    EXPECT_TRUE(page.m_pComUser->isHidden());
    EXPECT_FALSE(page.m_LineChannelName->isHidden());
    ASSERT_EQ(page.m_pComMainType->count(), 8);
    EXPECT_EQ(page.m_pComMainType->itemData(0).toInt(), 255);
    EXPECT_EQ(page.m_pComMainType->itemData(7).toInt(), 7);
    EXPECT_EQ(page.m_pComSubType->count(), 148);
    // Another main type lists its own sub types; a click on the current tab starts over.
    page.m_pComMainType->setCurrentIndex(3);
    page.logTypeCurrentIndexChangedRes(3);
    EXPECT_EQ(page.m_pComSubType->count(), 29);
    page.tabBarClicked(1);
    EXPECT_EQ(page.m_pComMainType->currentIndex(), 0);

    // Without a chosen device, or with the times the wrong way round, nothing is asked.
    page.m_pBtnSearch->click();
    page.m_pDateEnd->setDateTime(page.m_pDateStart->dateTime());
    page.m_pBtnSearch->click();
    EXPECT_EQ(toasts, (QList<int>{485, 484}));
    EXPECT_EQ(page.logModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole), LoadStringFromID(491));

    auto row = [](const char *content, const char *channel) {
        BvLogRow r;
        r.Content = content;
        r.ChannelName = channel;
        r.DeviceName = "gate";
        return r;
    };
    const QVector<BvLogRow> rows{row("Pd&VdStart", "CH1"), row("pd&vdstart", "CH1"), row("Pd&VdStart", "CH12"),
                                 row("Pd&VdStart", "CH2"), row("MotionStart", "CH1")};
    page.m_pComSubType->setCurrentIndex(page.m_pComSubType->findText("Pd&VdStart"));
    page.m_LineChannelName->setText("CH1");
    QlogEvent fromDevice(rows, true);
    QCoreApplication::sendEvent(&page, &fromDevice);
    ASSERT_EQ(page.logModel()->itemCount(), 2);
    EXPECT_EQ(page.logModel()->getLogForIndex(1).ChannelName, "CH12");
    // "All" and no channel text keep everything; a local answer is never filtered.
    page.m_LineChannelName->clear();
    page.m_pComSubType->setCurrentIndex(0);
    QlogEvent all(rows, true);
    QCoreApplication::sendEvent(&page, &all);
    EXPECT_EQ(page.logModel()->itemCount(), 5);
    page.m_pComSubType->setCurrentIndex(page.m_pComSubType->findText("MotionStart"));
    QlogEvent local(rows);
    QCoreApplication::sendEvent(&page, &local);
    EXPECT_EQ(page.logModel()->itemCount(), 5);
}

TEST_F(LogPageTest, AnAnswerIsShownInPagesOfThirty)
{
    seedToday(65);
    BvLogPage page;
    page.m_pComMainType->setCurrentIndex(2);
    page.logTypeCurrentIndexChangedRes(2);
    page.m_pBtnSearch->click();
    // The waiting picture stands until the answer, with no way to close it.
    ASSERT_TRUE(page.waitingDialog());
    EXPECT_TRUE(page.waitingDialog()->isVisible());
    EXPECT_FALSE(page.m_pBtnSearch->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !page.searching() && page.logModel()->itemCount() > 0; }));
    EXPECT_FALSE(page.waitingDialog());
    // The search itself wrote its row after the answer's rows were read, or before: 65 or 66.
    BvLocalLogsModel *m = page.logModel();
    ASSERT_GE(m->itemCount(), 65);
    EXPECT_EQ(m->rowCount(), 30);
    EXPECT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->index(0, 0).data().toInt(), 1);
    page.lastPage();
    EXPECT_EQ(m->rowCount(), m->itemCount() - 60);
    EXPECT_EQ(m->index(0, 0).data().toInt(), 1);
    page.nextPage();  // stays on the last page
    EXPECT_EQ(page.currentPage(), 3);
    m->onePageLogs(4);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(toasts.isEmpty());
}

// A local alarm answer at the search's cap says that only the newest rows are shown; as many
// rows of the system log say nothing (they are all there). The counts read "Total: n records"
// and the pager "/n".
TEST_F(LogPageTest, AnAlarmAnswerAtTheCapSays1322)
{
    BvLogPage page;
    EXPECT_EQ(page.m_pLabPages->text(), QStringLiteral("/1"));
    for (int kind : {2, 0}) {
        toasts.clear();
        QVector<BvLogRow> rows(BvLogSearch::kAlarmRowCap);
        for (BvLogRow &r : rows)
            r.kind = kind;
        QlogEvent answer(rows);
        QCoreApplication::sendEvent(&page, &answer);
        EXPECT_EQ(toasts.contains(1322), kind == 0) << kind;
        EXPECT_EQ(page.m_pLabPages->text(), QStringLiteral("/%1").arg(BvLogSearch::kAlarmRowCap / 30 + 1));
        EXPECT_EQ(page.m_pLabItems->text(), LoadStringFromID(483).arg(BvLogSearch::kAlarmRowCap));
    }
}

// Return in the page field goes to the typed page; a number that is no page of the answer (or
// any number before the first answer) says 195 and keeps the page shown.
TEST_F(LogPageTest, ATypedPageOutsideTheAnswerSays195)
{
    seedToday(65);
    BvLogPage page;
    auto typePage = [&](const QString &text) {
        page.m_pEditPage->setText(text);
        QTest::keyClick(page.m_pEditPage, Qt::Key_Return);
    };
    typePage(QStringLiteral("1"));
    EXPECT_EQ(toasts, QList<int>{195}) << "no answer yet";
    toasts.clear();

    page.m_pComMainType->setCurrentIndex(2);
    page.logTypeCurrentIndexChangedRes(2);
    page.m_pBtnSearch->click();
    ASSERT_TRUE(waitFor([&] { return !page.searching() && page.logModel()->itemCount() > 0; }));
    ASSERT_EQ(page.logModel()->pageCount(), 3);
    const struct
    {
        const char *typed;
        int page;  // shown afterwards
        bool refused;
    } cases[] = {{"2", 2, false}, {"4", 2, true}, {"0", 2, true}, {"", 2, true},
                 {"x2", 2, true}, {"-1", 2, true}, {" 3 ", 3, false}, {"1", 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        toasts.clear();
        typePage(QString::fromLatin1(c.typed));
        EXPECT_EQ(page.currentPage(), c.page);
        EXPECT_EQ(page.m_pEditPage->text(), QString::number(c.page));
        EXPECT_EQ(toasts, c.refused ? QList<int>{195} : QList<int>{});
    }

    // An answer without rows still has its one page.
    page.m_pDateStart->setDateTime(QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0)));
    page.m_pDateEnd->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    page.m_pBtnSearch->click();
    ASSERT_TRUE(waitFor([&] { return !page.searching() && page.logModel()->itemCount() == 0; }));
    toasts.clear();
    typePage(QStringLiteral("1"));
    EXPECT_TRUE(toasts.isEmpty());
    typePage(QStringLiteral("2"));
    EXPECT_EQ(toasts, QList<int>{195});
}

TEST_F(LogPageTest, APageClosedBeforeItsAnswerGetsNothing)
{
    auto page = std::make_unique<BvLogPage>();
    page->m_pComMainType->setCurrentIndex(2);
    page->m_pBtnSearch->click();
    ASSERT_TRUE(page->searching());
    page.reset();
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(LogPageTest, APageClosedMidBackupDoesNotWaitAndItsResultIsDropped)
{
    seedToday(3);
    auto page = std::make_unique<BvLogPage>();
    page->m_pComMainType->setCurrentIndex(2);
    page->logTypeCurrentIndexChangedRes(2);
    page->m_pBtnSearch->click();
    ASSERT_TRUE(waitFor([&] { return page->m_pBtnBackup->isEnabled(); }));
    const int shown = page->logModel()->itemCount();
    // The writer holds until the page is gone: a close that waited for it would never return.
    std::promise<void> closed;
    std::shared_future<void> closedSeen = closed.get_future().share();
    std::atomic<bool> sawClose {false}, written {false};
    const QString target = m_dir.path() + QStringLiteral("/late.csv");
    BvLogPage::backupPathSeam() = [&](QWidget *) { return target; };
    BvLogPage::backupWriterSeam() = [&, closedSeen](const QString &path, const QVector<BvLogRow> &rows, bool group) {
        sawClose = closedSeen.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        const bool ok = BvLogBackup::write(path, rows, group);
        written = true;
        return ok;
    };
    page->m_pBtnBackup->click();
    ASSERT_TRUE(page->backingUp());
    page.reset();
    closed.set_value();
    BvLogPage::backupPathSeam() = {};
    BvLogPage::backupWriterSeam() = {};
    // The writer finishes on its own copy; its answer finds no page and no toast is shown.
    ASSERT_TRUE(waitFor([&] { return written.load(); }));
    EXPECT_TRUE(sawClose);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(toasts.isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), shown + 1);
}

TEST(LogBackupTest, CsvQuotesAndDefusesFormulas)
{
    BvLogRow a;
    a.GroupName = QStringLiteral("=1+1");
    a.ChannelName = QStringLiteral("a,\"b\"");
    a.Type = QStringLiteral("-x");
    a.HappenTime = QStringLiteral("2024-05-20 10:00:00");
    a.Content = QStringLiteral("line\nbreak");
    BvLogRow b;
    b.DeviceName = QStringLiteral("nvr");
    b.Content = QStringLiteral("plain");
    EXPECT_EQ(QString::fromUtf8(BvLogBackup::toCsv({a, b})),
              "Group Name,Channel Name,Type,Time,Details\r\n"
              "'=1+1,\"a,\"\"b\"\"\",'-x,2024-05-20 10:00:00,\"line\nbreak\"\r\n"
              ",,,,plain\r\n");
    // Device and deleted-device logs name the device in column A.
    EXPECT_TRUE(BvLogBackup::toCsv({b}, false).endsWith("nvr,,,,plain\r\n"));

    using F = BvLogBackup::Format;
    struct Name
    {
        const char *chosen;
        F format;
        const char *saved;
    } names[] = {{"/tmp/logs", F::Xlsx, "/tmp/logs.xlsx"},
                 {"/tmp/logs.today.xlsx", F::Xlsx, "/tmp/logs.xlsx"},
                 {"/tmp/logs.xlsx", F::Xlsx, "/tmp/logs.xlsx"},
                 {"/tmp/a.b/logs.csv", F::Csv, "/tmp/a.b/logs.csv"},
                 {"/tmp/x.CSV", F::Csv, "/tmp/x.csv"}};
    for (const Name &n : names) {
        EXPECT_EQ(BvLogBackup::formatOf(n.chosen), n.format) << n.chosen;
        EXPECT_EQ(BvLogBackup::backupName(n.chosen, BvLogBackup::formatOf(n.chosen)), n.saved) << n.chosen;
    }
}

TEST_F(LogPageTest, BackupWritesTheShownRowsOrSays481)
{
    seedToday(3);
    BvLogPage page;
    EXPECT_FALSE(page.m_pBtnBackup->isEnabled());
    page.m_pComMainType->setCurrentIndex(2);
    page.logTypeCurrentIndexChangedRes(2);
    page.m_pBtnSearch->click();
    ASSERT_TRUE(waitFor([&] { return page.m_pBtnBackup->isEnabled(); }));
    const int shown = page.logModel()->itemCount();
    const QString firstType = page.logModel()->getLogForIndex(0).Type;
    for (const char *name : {"/backup.today.xlsx", "/backup.csv"}) {
        const QString target = m_dir.path() + QLatin1String(name);
        BvLogPage::backupPathSeam() = [&](QWidget *) { return target; };
        page.m_pBtnBackup->click();
        EXPECT_FALSE(page.m_pBtnOpen->isEnabled());
        ASSERT_TRUE(waitFor([&] { return !page.backingUp(); }));
        // The operator is told where the backup went, whichever format it has.
        Widget_Popup *said = Msg().toastPopup();
        ASSERT_TRUE(said && said->isVisible()) << name;
        const QString saved = BvLogBackup::backupName(target, BvLogBackup::formatOf(target));
        EXPECT_TRUE(said->textLabel()->text().contains(saved)) << said->textLabel()->text().toStdString();
        said->hide();
    }
    QFile f(m_dir.path() + QStringLiteral("/backup.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), shown + 1);
    // A folder that cannot be written.
    BvLogPage::backupPathSeam() = [](QWidget *) { return QStringLiteral("/proc/no/such/backup.csv"); };
    page.m_pBtnBackup->click();
    ASSERT_TRUE(waitFor([&] { return !page.backingUp(); }));
    BvLogPage::backupPathSeam() = {};
    EXPECT_EQ(toasts, QList<int>{481});

    // Both open again, read only; a refused file leaves the table as it was.
    for (const char *name : {"/backup.xlsx", "/backup.csv"}) {
        page.logModel()->setLogs({});
        BvLogPage::openPathSeam() = [&](QWidget *) { return m_dir.path() + QLatin1String(name); };
        page.m_pBtnOpen->click();
        ASSERT_TRUE(waitFor([&] { return !page.backingUp(); }));
        EXPECT_EQ(page.logModel()->itemCount(), shown) << name;
        EXPECT_EQ(page.logModel()->getLogForIndex(0).Type, firstType) << name;
    }
    BvLogPage::openPathSeam() = [](QWidget *) { return bvtest::fixturePath("logbackup/six-columns.csv"); };
    page.m_pBtnOpen->click();
    ASSERT_TRUE(waitFor([&] { return !page.backingUp(); }));
    BvLogPage::openPathSeam() = {};
    EXPECT_EQ(page.logModel()->itemCount(), shown);
    EXPECT_EQ(toasts, (QList<int>{481, 9651}));
    EXPECT_EQ(page.lastOpenFault().row, 2);
    EXPECT_EQ(page.lastOpenFault().column, 6);
    // An opened file heads its first column as the file does.
    BvLogPage::openPathSeam() = [&](QWidget *) { return m_dir.path() + QStringLiteral("/backup.csv"); };
    page.m_pBtnOpen->click();
    ASSERT_TRUE(waitFor([&] { return !page.backingUp(); }));
    BvLogPage::openPathSeam() = {};
    EXPECT_EQ(page.logModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), LoadStringFromID(489));
}

// The page's looks: side tabs and pager buttons are the theme's pictures (the current tab's
// highlighted), and a year typed into the start time is taken.
TEST_F(LogPageTest, PicturesOfTheTabsAndPagerAndAYearTyped)
{
    BvLogPage page;
    const struct
    {
        QToolButton *button;
        const char *picture;
    } pager[] = {{page.m_pBtnFrist, "faceID/first"}, {page.m_pBtnPrev, "faceID/prev"},
                 {page.m_pBtnNext, "faceID/next"}, {page.m_pBtnLast, "faceID/last"}};
    for (const auto &p : pager) {
        EXPECT_TRUE(p.button->text().isEmpty());
        EXPECT_TRUE(p.button->styleSheet().contains(QLatin1String(p.picture))) << p.picture << " " << p.button->styleSheet().toStdString();
    }
    QTabWidget *tabs = page.m_pTabWidget;
    EXPECT_EQ(tabs->iconSize(), QSize(48, 48));
    const auto icon = [](const char *name) { return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)).pixmap(20).toImage(); };
    for (int index : {1, 0}) {
        SCOPED_TRACE(index);
        page.tabBarClicked(index);
        EXPECT_TRUE(tabs->tabText(0).isEmpty() && tabs->tabText(1).isEmpty());
        EXPECT_EQ(tabs->tabIcon(0).pixmap(20).toImage(), icon(index ? "Log/LocalLog" : "Log/LocalLog_hover"));
        EXPECT_EQ(tabs->tabIcon(1).pixmap(20).toImage(), icon(index ? "Log/RemoteLog_hover" : "Log/RemoteLog"));
        EXPECT_FALSE(tabs->tabIcon(0).isNull());
    }
    const struct
    {
        const char *typed;
        int year;
    } years[] = {{"2023", 2023}, {"1999", 1999}, {"2031", 2031}};
    for (const auto &y : years) {
        // A click into the year of a fresh page's box, as the operator does, then the year typed.
        BvLogPage fresh;
        BvDateTimeEdit *box = fresh.m_pDateStart;
        box->resize(220, 35);
        QLineEdit *line = box->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                          QPoint(line->x() + line->fontMetrics().horizontalAdvance(QStringLiteral("20")), 17));
        QTest::keyClicks(box, QLatin1String(y.typed));
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->date().year(), y.year) << y.typed;
    }
}

}  // namespace

// The log tree's check marks are the theme's pictures, plainly seen on the dark rows: a ticked
// and an unticked row differ in their box, and the box holds the theme's green.
TEST(LogTreeChecks, TheBoxesAreDrawnWithTheThemesPictures)
{
    QStandardItemModel model;
    for (int state : {int(Qt::Unchecked), int(Qt::Checked)}) {
        auto *item = new QStandardItem(QStringLiteral("CH1_front"));
        item->setData(state, LogSearchCheckRole);
        model.appendRow(item);
    }
    QTreeView view;
    view.setStyleSheet(QStringLiteral("QTreeView { background: rgb(18, 24, 30); color: white; }"));
    view.setModel(&model);
    view.setItemDelegate(new BvLogSearchDelege(&view));
    view.resize(300, 120);
    const QImage shot = view.viewport()->grab().toImage();
    QStyleOptionViewItem opt;
    opt.initFrom(view.viewport());
    opt.rect = view.visualRect(model.index(0, 0));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &view);
    const QRect second = box.translated(0, view.visualRect(model.index(1, 0)).top() - opt.rect.top());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NE(shot.copy(box), shot.copy(second)) << "ticked and unticked look alike";
    bool green = false;
    for (int y = second.top(); y <= second.bottom() && !green; ++y)
        for (int x = second.left(); x <= second.right() && !green; ++x) {
            const QColor c = shot.pixelColor(x, y);
            green = c.green() > 150 && c.red() < 120 && c.blue() < 170;
        }
    EXPECT_TRUE(green) << "the ticked box shows no theme green";
}

// Only a left press on the box ticks it (checked flips to unchecked, unticked or partly ticked to
// ticked); the release that follows changes nothing and is taken; a right press, or a press
// beside the box, is left to the view.
TEST(LogTreeChecks, ALeftPressOnTheBoxTicksAndNothingElseDoes)
{
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("CH1"));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    model.appendRow(item);
    QTreeView view;
    view.setModel(&model);
    auto *delegate = new BvLogSearchDelege(&view);
    view.setItemDelegate(delegate);
    view.resize(300, 120);
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem opt;
    opt.initFrom(view.viewport());
    opt.widget = &view;
    opt.state |= QStyle::State_Enabled;
    opt.rect = view.visualRect(index);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint inBox = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &view).center();
    const QPoint beside(opt.rect.right() - 2, opt.rect.center().y());
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent e(type, at, button, button, Qt::NoModifier);
        return static_cast<QAbstractItemDelegate *>(delegate)->editorEvent(&e, &model, opt, index);
    };
    struct Case
    {
        int before;
        QEvent::Type type;
        Qt::MouseButton button;
        bool onBox;
        bool taken;
        int after;
    };
    const Case cases[] = {
        {Qt::Unchecked, QEvent::MouseButtonPress, Qt::LeftButton, true, true, Qt::Checked},
        {Qt::PartiallyChecked, QEvent::MouseButtonPress, Qt::LeftButton, true, true, Qt::Checked},
        {Qt::Checked, QEvent::MouseButtonPress, Qt::LeftButton, true, true, Qt::Unchecked},
        {Qt::Checked, QEvent::MouseButtonDblClick, Qt::LeftButton, true, true, Qt::Unchecked},
        {Qt::Unchecked, QEvent::MouseButtonRelease, Qt::LeftButton, true, true, Qt::Unchecked},
        {Qt::Unchecked, QEvent::MouseButtonPress, Qt::RightButton, true, false, Qt::Unchecked},
        {Qt::Unchecked, QEvent::MouseButtonRelease, Qt::RightButton, true, false, Qt::Unchecked},
        {Qt::Unchecked, QEvent::MouseButtonPress, Qt::LeftButton, false, false, Qt::Unchecked},
    };
    for (const Case &c : cases) {
        item->setData(c.before, LogSearchCheckRole);
        EXPECT_EQ(send(c.type, c.button, c.onBox ? inBox : beside), c.taken) << c.before << " " << int(c.type);
        EXPECT_EQ(item->data(LogSearchCheckRole).toInt(), c.after) << c.before << " " << int(c.type);
    }
    // The root's "UnShowCheckBox" has no box: nothing is taken or changed.
    item->setData(QStringLiteral("UnShowCheckBox"), LogSearchCheckRole);
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, inBox));
    EXPECT_EQ(item->data(LogSearchCheckRole).toString(), QStringLiteral("UnShowCheckBox"));
}

// The log table draws no grid: each cell has one line of the grid colour along its bottom and
// no focus frame.
TEST(LogTableCells, EachCellHasALineAlongItsBottomInTheGridColour)
{
    QTableView view;
    view.setShowGrid(false);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("x"));
    view.setModel(&model);
    QLineDelegate delegate(&view);
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem opt;
    opt.initFrom(&view);
    opt.rect = QRect(0, 0, 60, 20);
    opt.state |= QStyle::State_HasFocus;
    {
        QPainter p(&image);
        delegate.paint(&p, opt, model.index(0, 0));
    }
    const QStyleOptionViewItem plain;
    const QColor grid(static_cast<QRgb>(view.style()->styleHint(QStyle::SH_Table_GridLineColor, &plain, &view)));
    EXPECT_EQ(delegate.linePen().width(), 0);
    for (int x : {0, 30, 59})
        EXPECT_EQ(image.pixelColor(x, 19).rgb(), grid.rgb()) << x;
    EXPECT_NE(image.pixelColor(30, 10).rgb(), grid.rgb());
}
