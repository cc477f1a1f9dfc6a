// Page 21 offscreen: zoom limits, a refresh with nobody to ask, and the PDF export of a large
// topology read back with pdfinfo (one A4 landscape page).
#include "TopologyFixture.h"

#include "topology/BvNetTopology.h"
#include "topology/BvTopologyExport.h"
#include "topology/bvExportImage.h"
#include "topology/bvLineItem.h"
#include "topology/bvModifyName.h"
#include "topology/bvRectItem.h"
#include "topology/bvShowPath.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "topology/bvSwitchConfig.h"
#include "topology/bvUnknownDevList.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/menus/BvWidgetAction.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "settings/BvAppSettings.h"
#include "switches/config/BvDeviceStatusPage.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/upgrade/BvDevUpgradeWidget.h"
#include "switches/config/bvEventHandling.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTextDocument>
#include <QToolTip>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The settings file of this process, before any page reads it.
const QString kSettingsFolder = bvtest::processSettingsFolder();

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// A page over one online switch that answered: a camera on port 1, two devices on port 3 (an
// unmanaged switch between), an offline switch's twin is made by a status change.
struct AnsweredPage
{
    AnsweredPage()
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        sw = new DeviceIteminfo;
        sw->ID = 7;
        sw->Name = QStringLiteral("core");
        sw->m_nLoginStatus = 1;
        sw->m_IsHttps = 1;
        sw->m_strMac = topo::dash(kSwitch);
        sw->ChannelNum = 8;
        sw->m_strHttpIp = sw->Address = QStringLiteral("127.0.0.1");
        sw->m_HttpPort = 1;  // nobody listens: the request fails, the test answers in its place
        sw->CreateConnection();
        registry.addDeviceInfo(sw, false);
        page = std::make_unique<BvNetTopology>(nullptr, &registry);
        page->reGetTopology();
        page->OnAnalyseSwitchRes(topo::answer({{1, kCamera, kTopoIpc}, {3, "aa:00:00:00:00:08", kTopoIpc},
                                               {3, "aa:00:00:00:00:09", kTopoIpc}}),
                                 sw, 0);
    }
    bvRectItem *item(const QString &mac) const { return page->itemOf(page->topology().placedNode(mac)); }
    QStringList menu(bvRectItem *node) const
    {
        QStringList texts;
        for (QAction *a : page->nodeMenu(node)->actions())
            texts << a->text();
        return texts;
    }
    void choose(bvRectItem *node, const QString &text) const
    {
        for (QAction *a : page->nodeMenu(node)->actions())
            if (a->text() == text)
                a->trigger();
    }

    static constexpr const char *kSwitch = "00:11:22:33:44:01";
    static constexpr const char *kCamera = "aa:00:00:00:00:01";
    BvEquipmentModel registry;
    DeviceIteminfo *sw = nullptr;
    std::unique_ptr<BvNetTopology> page;
};

}  // namespace

TEST(TopologyPage, ZoomStopsAtItsLimits)
{
    BvNetTopology page(nullptr, nullptr);
    int in = 0;
    for (int i = 0; i < 30; ++i) {
        const int before = page.zoomLevel();
        page.slotZoom(1);
        in += page.zoomLevel() != before;
    }
    EXPECT_EQ(in, 25);
    BvNetTopology other(nullptr, nullptr);
    int out = 0;
    for (int i = 0; i < 30; ++i) {
        const int before = other.zoomLevel();
        other.slotZoom(-1);
        out += other.zoomLevel() != before;
    }
    EXPECT_EQ(out, 7);
    other.reGetTopology();  // nobody to ask: no waiting, an empty picture
    EXPECT_FALSE(other.waiting());
    EXPECT_EQ(other.askedCount(), 0);
}

TEST(TopologyPage, LineGeometryAndAnimation)
{
    bvLineItem line(QPoint(0, 70), QPoint(0, 170));
    line.setAnimation();
    line.paintAnimation();
    EXPECT_EQ(line.animY(), 168);
    for (int i = 0; i < 49; ++i)
        line.paintAnimation();
    EXPECT_EQ(line.animY(), 70);
    line.paintAnimation();
    EXPECT_EQ(line.animY(), 170);
    // The line's rectangle with room for the pen and the running triangle.
    const auto drawn = [](const QRectF &r) { return r.adjusted(-12, -2, 12, 12); };
    EXPECT_EQ(line.boundingRect(), drawn(QRectF(-10, 70, 20, 100)));
    line.setLine(QPoint(0, 70), QPoint(-340, 170));
    EXPECT_EQ(line.boundingRect(), drawn(QRectF(-340, 70, 340, 100)));
    EXPECT_EQ(line.getLastPoint(), QPoint(-340, 170));
    QString text = QStringLiteral("a name far too long to fit in half of the box");
    EXPECT_TRUE(bvRectItem::geteElidedText(QFont(), text, 120));
    EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    QString shortText = QStringLiteral("ab");
    EXPECT_FALSE(bvRectItem::geteElidedText(QFont(), shortText, 120));
}

// A name or address the box shows elided gets a tool tip with the whole text, as written.
TEST(TopologyPage, ElidedNamesShowInFullInATip)
{
    const struct
    {
        const char *name, *address, *tip;
    } cases[] = {{"sw-1", "192.168.1.2", ""},
                 {"Lobby <b>switch</b> of the east wing", "192.168.1.2", "Lobby <b>switch</b> of the east wing"},
                 {"sw-1", "fe80::1234:5678:9abc:def0:1234", "fe80::1234:5678:9abc:def0:1234"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QGraphicsScene scene;
        QGraphicsView view(&scene);
        view.resize(400, 300);
        view.show();
        auto *node = new bvRectItem(1, kTopoSwitch, QString::fromUtf8(c.name), QString::fromUtf8(c.address), 0);
        scene.addItem(node);
        QToolTip::hideText();
        QApplication::processEvents();
        node->ShowCompleteName();
        if (*c.tip) {
            ASSERT_TRUE(bvtest::waitUntil([] { return QToolTip::isVisible(); }, 2000));
            QTextDocument shown;
            shown.setHtml(QToolTip::text());
            EXPECT_EQ(shown.toPlainText(), QString::fromUtf8(c.tip));
        } else {
            EXPECT_FALSE(QToolTip::isVisible());
        }
    }
}

TEST(TopologyPage, PdfOfALargeTopologyIsOneA4LandscapePage)
{
    using namespace topo;
    // Eight switches of 48 cameras each, in a chain.
    BvSwitchTopology t;
    std::vector<QByteArray> macs;
    for (int k = 0; k < 8; ++k) {
        std::vector<Seen> seen;
        for (int p = 1; p <= 48; ++p)
            macs.push_back(QStringLiteral("0a:%1:00:00:00:%2").arg(k).arg(p, 2, 16, QLatin1Char('0')).toLatin1());
        for (int p = 1; p <= 48; ++p)
            seen.push_back({p, macs[size_t(k * 48 + p - 1)].constData(), kTopoIpc});
        t.addAnswer(source(QStringLiteral("02:00:00:00:00:%1").arg(k + 1, 2, 10, QLatin1Char('0')).toLatin1().constData(), 50,
                           quint64(k + 1)),
                    answer(seen));
    }
    ASSERT_TRUE(t.build());
    QGraphicsScene scene;
    for (int i = 1; i < t.nodeCount(); ++i)
        if (t.node(i).parent >= 0) {
            auto *item = new bvRectItem(i, t.node(i).type, t.node(i).name, t.node(i).address, t.node(i).upPort);
            item->setPos(t.scenePos(i));
            scene.addItem(item);
        }
    QTemporaryDir dir;
    const QString path = BvTopologyExport::fileNameOf(dir.filePath("net"));
    EXPECT_TRUE(path.endsWith("net.pdf"));
    EXPECT_EQ(BvTopologyExport::fileNameOf("x.txt"), "x.txt");
    QString error;
    ASSERT_TRUE(BvTopologyExport::writePdf(&scene, path, &error)) << error.toStdString();
    QProcess info;
    info.start("pdfinfo", {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromLatin1(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))) << out.toStdString();
    // A folder that cannot be written says so.
    EXPECT_FALSE(BvTopologyExport::writePdf(&scene, dir.filePath("missing/net.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A fetch asked for before the page's own first one (here the fixture's, as a refresh click
// would) takes its place: what its answers drew is still there after the first one's time.
TEST(TopologyPage, AnEarlyFetchTakesThePlaceOfTheFirstOne)
{
    AnsweredPage p;
    bvRectItem *sw = p.item(topo::dash(AnsweredPage::kSwitch));
    ASSERT_NE(sw, nullptr);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < BvNetTopology::kStartMs + 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(p.item(topo::dash(AnsweredPage::kSwitch)), sw);
    EXPECT_EQ(sw->scene(), p.page->scene());
}

TEST(TopologyPage, NodeMenusByKindAndThePagesTheyOpen)
{
    AnsweredPage p;
    ASSERT_FALSE(p.page->waiting());
    bvRectItem *sw = p.item(topo::dash(AnsweredPage::kSwitch));
    bvRectItem *cam = p.item(topo::dash(AnsweredPage::kCamera));
    bvRectItem *unmanaged = p.item(BvSwitchTopology::unknownName(topo::dash(AnsweredPage::kSwitch), 3));
    ASSERT_TRUE(sw && cam && unmanaged);
    EXPECT_EQ(p.menu(sw), (QStringList{"Device Status", "Event handling", "Remote Config", "Modify Name",
                                       "Set as root node", "Upgrade Device"}));
    EXPECT_EQ(p.menu(cam), QStringList{"PreView"});
    EXPECT_EQ(p.menu(unmanaged), QStringList{"Display device list"});
    EXPECT_TRUE(p.menu(p.page->itemOf(0)).isEmpty());  // the placeholder

    // Each switch entry opens its page in a modal frame (closed again here).
    const auto opens = [&](const std::function<bool(QWidget *)> &isPage, const std::function<void()> &act) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            opened = modal && isPage(modal);
            if (modal)
                modal->close();
        });
        act();
        return opened;
    };
    EXPECT_TRUE(opens([](QWidget *m) { return m->findChild<bvRemoteSwitchSetting *>(); },
                      [&] { p.choose(sw, "Remote Config"); }));
    EXPECT_TRUE(opens([](QWidget *m) { return m->findChild<BvDeviceStatusPage *>(); },
                      [&] { p.choose(sw, "Device Status"); }));
    EXPECT_TRUE(opens([](QWidget *m) { return m->findChild<bvEventHandling *>(); },
                      [&] { p.choose(sw, "Event handling"); }));
    EXPECT_TRUE(opens([](QWidget *m) { return m->findChild<BvDevUpgradeWidget *>(); },
                      [&] { p.choose(sw, "Upgrade Device"); }));
    // A double click on the switch opens its details; on a camera nothing.
    const auto doubleClick = [&](bvRectItem *node) {
        QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMouseDoubleClick);
        e.setButton(Qt::LeftButton);
        p.page->scene()->sendEvent(node, &e);
    };
    Msg() << QStringLiteral("-");
    doubleClick(cam);
    EXPECT_EQ(lastToast(), "-");
    EXPECT_TRUE(opens([](QWidget *m) { return m->findChild<bvDevicedetails *>(); }, [&] { doubleClick(sw); }));
    // A camera that is not a configured device online asks for its login first.
    p.choose(cam, "PreView");
    EXPECT_EQ(lastToast(), "Please log in to the current IPC first!");

    // Offline, the switch has no menu and no details.
    emit p.sw->sendSwitchStatus(2);
    EXPECT_TRUE(p.menu(sw).isEmpty());
    Msg() << QStringLiteral("-");
    doubleClick(sw);
    EXPECT_EQ(lastToast(), "-");
}

// A node draws its box as an outline (the background shows inside), its type chip where the
// label's text sits, and the connector above it only when it hangs below a line.
TEST(TopologyPage, ANodeIsAnOutlineWithItsChipAndAConnectorOnlyBelowALine)
{
    QGraphicsScene scene;
    auto *top = new bvRectItem(1, kTopoSwitch, QStringLiteral("core"), QStringLiteral("192.168.1.2"), 0);
    scene.addItem(top);
    auto *line = new bvLineItem(QPoint(0, 0), QPoint(0, 100), top);
    line->setPos(0, 1000);  // far from the nodes compared
    auto *hung = new bvRectItem(2, kTopoSwitch, QStringLiteral("edge"), QStringLiteral("192.168.1.3"), 0, line);
    hung->setPos(0, 1000);
    // A node's surroundings, 1:1, over a clear picture.
    const auto shot = [&](bvRectItem *node) {
        QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const QPointF at = node->scenePos();
        scene.render(&p, QRectF(0, 0, 300, 200), QRectF(at.x() - 150, at.y() - 100, 300, 200));
        return img;
    };
    const auto at = [](const QImage &img, int x, int y) { return img.pixelColor(x + 150, y + 100); };
    const QColor blue = bvRectItem::statusColor(0);
    const auto isBlue = [&](const QColor &c) { return qAbs(c.red() - blue.red()) < 8 && qAbs(c.blue() - blue.blue()) < 8 && c.alpha() > 200; };

    ASSERT_FALSE(QImage(ResFun::GetSvgResUrlByName(QStringLiteral("Switch/b"), true)).isNull()) << "the connector is a theme picture";
    const QImage t = shot(top), h = shot(hung);
    // Inside the box, away from pictures and texts: nothing drawn.
    for (const QPoint &inside : {QPoint(-105, -45), QPoint(100, 45), QPoint(-105, 45)})
        EXPECT_EQ(at(t, inside.x(), inside.y()).alpha(), 0) << inside.x() << "," << inside.y();
    // The outline itself.
    EXPECT_TRUE(isBlue(at(t, 0, -60)));
    EXPECT_TRUE(isBlue(at(t, -120, 0)));
    // The connector: only on the node that hangs below a line.
    const auto drawnAbove = [&](const QImage &img) {
        int n = 0;
        for (int y = -70; y < -62; ++y)
            for (int x = -10; x < 10; ++x)
                n += at(img, x, y).alpha() > 0;
        return n;
    };
    EXPECT_EQ(drawnAbove(t), 0);
    EXPECT_GT(drawnAbove(h), 0);
    // The chip spans the label's height from 10 above its baseline (-25), outlined in the
    // status colour: blue just inside its lower edge, clear above its top.
    const QRect label = QFontMetrics(bvRectItem::textFont()).boundingRect(QStringLiteral("Switch device"));
    const int mid = label.width() / 2;  // the label has no descenders: the chip shows below it
    EXPECT_TRUE(isBlue(at(t, mid, -35 + label.height() - 1))) << label.height();
    EXPECT_EQ(at(t, mid, -39).alpha(), 0);
}

// A drag moves the top of the picture, and every node hung below it, by the mouse's distance
// in scene units at any zoom; in the path display it moves the path's top copy and the column.
TEST(TopologyPage, ADragMovesThePictureByTheMouseDistanceInSceneUnits)
{
    AnsweredPage p;
    bvGraphicsView *view = p.page->view();
    p.page->resize(900, 700);
    p.page->show();
    for (int i = 0; i < 3; ++i)
        p.page->slotZoom(1);
    const auto drag = [&](QPoint from, QPoint by) {
        QWidget *vp = view->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, from, vp->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        for (int k = 1; k <= 3; ++k) {
            const QPoint to = from + by * k / 3;
            QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, vp->mapToGlobal(from + by), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    };
    bvRectItem *cam = p.item(topo::dash(AnsweredPage::kCamera));
    ASSERT_TRUE(cam);
    ASSERT_EQ(view->dragItem(), p.page->itemOf(0));
    const QPointF topBefore = view->dragItem()->scenePos(), camBefore = cam->scenePos();
    const QPoint camOnView = view->mapFromScene(camBefore);
    drag(QPoint(10, 300), QPoint(30, 0));
    EXPECT_EQ(view->dragItem()->scenePos() - topBefore, QPointF(30, 0));
    EXPECT_EQ(cam->scenePos() - camBefore, QPointF(30, 0)) << "the tree goes with its top";
    EXPECT_GT(view->mapFromScene(cam->scenePos()).x() - camOnView.x(), 30) << "zoomed in: more than 30 view pixels";

    // The path display: its top copy is the drag item.
    p.page->showPath(p.page->topology().placedNode(topo::dash(AnsweredPage::kSwitch)),
                     p.page->topology().placedNode(topo::dash(AnsweredPage::kCamera)), false);
    ASSERT_NE(view->scene(), p.page->scene());
    bvRectItem *copyTop = view->dragItem();
    ASSERT_TRUE(copyTop && copyTop->scene() == view->scene());
    EXPECT_EQ(copyTop->parentItem(), nullptr);
    const QPointF copyBefore = copyTop->scenePos();
    drag(QPoint(10, 300), QPoint(0, -20));
    EXPECT_EQ(copyTop->scenePos() - copyBefore, QPointF(0, -20));
    p.page->restoreView();
    EXPECT_EQ(view->dragItem(), p.page->itemOf(0));
}

// The tree keeps its place in the view through a path display: chosen in its dialog and closed
// by the banner's own button, the path gives the tree back where it was, its top node whole in
// the middle and the placeholder above it in view (setting the scene back on the view alone put
// the scene's origin at the view's top-left corner, the top node cut at the left edge).
TEST(TopologyPage, TheTreeComesBackInPlaceWhenThePathDisplayCloses)
{
    AnsweredPage p;
    bvGraphicsView *view = p.page->view();
    p.page->resize(1200, 800);
    p.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.page.get()));
    bvRectItem *top = p.item(topo::dash(AnsweredPage::kSwitch));
    bvRectItem *placeholder = p.page->itemOf(0);
    ASSERT_TRUE(top && placeholder);
    const auto onView = [&](bvRectItem *item) { return view->mapFromScene(item->sceneBoundingRect()).boundingRect(); };
    const QRect area = view->viewport()->rect();
    const QRect seen = onView(top);
    EXPECT_TRUE(area.contains(seen)) << "top node at " << seen.x() << "," << seen.y() << " in " << area.width() << "x"
                                     << area.height();
    EXPECT_LE(qAbs(seen.center().x() - area.center().x()), 2);
    EXPECT_TRUE(area.contains(onView(placeholder)));

    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = modal ? modal->findChild<bvShowPath *>() : nullptr;
        ASSERT_TRUE(dialog);
        ASSERT_GT(dialog->ipcBox()->count(), 0);
        ASSERT_GT(dialog->nvrBox()->count(), 0);
        dialog->ipcBox()->setCurrentIndex(0);
        dialog->nvrBox()->setCurrentIndex(0);  // the switch: the column shows at once
        dialog->okButton()->click();
    });
    view->findChild<QPushButton *>(QStringLiteral("m_pBtnShowPath"))->click();
    ASSERT_NE(view->scene(), p.page->scene()) << "the path shows";
    view->closePathButton()->click();
    ASSERT_EQ(view->scene(), p.page->scene());
    EXPECT_EQ(onView(top), seen);
    EXPECT_TRUE(area.contains(onView(placeholder)));
}

// The node menu's entries are rows of 250 x 40; a switch's copy in the path display has the
// switch's menu too, but stands for no device: its device pages open nothing, and a rename
// changes the copy alone. The path banner closes on a 16 x 16 picture button.
TEST(TopologyPage, PathCopiesOfASwitchHaveItsMenuAndTheEntriesAreRows)
{
    AnsweredPage p;
    bvRectItem *sw = p.item(topo::dash(AnsweredPage::kSwitch));
    ASSERT_TRUE(sw);
    for (QAction *a : p.page->nodeMenu(sw)->actions()) {
        auto *row = qobject_cast<BvWidgetAction *>(a);
        ASSERT_NE(row, nullptr) << a->text().toStdString();
        EXPECT_EQ(row->actionWidget()->iconButton()->size(), QSize(40, 40));
        EXPECT_EQ(row->actionWidget()->label()->size(), QSize(210, 40));
    }
    SSToolButton *close = p.page->view()->closePathButton();
    EXPECT_EQ(close->iconSize(), QSize(16, 16));
    EXPECT_TRUE(close->text().isEmpty());

    p.page->showPath(p.page->topology().placedNode(topo::dash(AnsweredPage::kSwitch)),
                     p.page->topology().placedNode(topo::dash(AnsweredPage::kCamera)), false);
    EXPECT_TRUE(close->isVisibleTo(p.page.get()));
    bvRectItem *copy = nullptr;
    for (QGraphicsItem *i : p.page->view()->scene()->items())
        if (i->type() == bvRectItem::Type && static_cast<bvRectItem *>(i)->nodeType() == kTopoSwitch)
            copy = static_cast<bvRectItem *>(i);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(p.menu(copy), (QStringList{"Device Status", "Event handling", "Remote Config", "Modify Name",
                                         "Set as root node", "Upgrade Device"}));
    for (const char *entry : {"Device Status", "Event handling", "Remote Config", "Upgrade Device"}) {
        SCOPED_TRACE(entry);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        p.choose(copy, QString::fromLatin1(entry));
        QApplication::processEvents();
        EXPECT_FALSE(opened);
    }
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *form = modal ? modal->findChild<bvModifyName *>() : nullptr;
        ASSERT_TRUE(form);
        form->lineEdit()->setText(QStringLiteral("renamed copy"));
        form->okButton()->click();
    });
    p.choose(copy, "Modify Name");
    EXPECT_EQ(copy->name(), "renamed copy");
    EXPECT_EQ(sw->name(), "core") << "the tree's node keeps its name";
    EXPECT_EQ(p.sw->Name, "core");
}

TEST(TopologyPage, RenameRefusesAnEmptyNameAndTakesSpacesAsTyped)
{
    AnsweredPage p;
    bvRectItem *sw = p.item(topo::dash(AnsweredPage::kSwitch));
    ASSERT_TRUE(sw);
    // What the operator types, and whether OK or Cancel ends the dialog.
    const auto rename = [&](const QString &typed, bool ok) {
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *form = modal ? modal->findChild<bvModifyName *>() : nullptr;
            ASSERT_TRUE(form);
            EXPECT_EQ(form->lineEdit()->text(), sw->name());
            form->lineEdit()->setText(QString());
            Msg() << QStringLiteral("-");
            form->okButton()->click();
            EXPECT_EQ(lastToast(), "Name is not empty");
            EXPECT_TRUE(modal->isVisible());
            form->lineEdit()->setText(typed);
            (ok ? form->okButton() : form->cancelButton())->click();
        });
        p.choose(sw, "Modify Name");
    };
    rename(QStringLiteral("  "), true);
    EXPECT_EQ(sw->name(), "  ");
    EXPECT_EQ(p.sw->Name, "  ");
    rename(QStringLiteral("other"), false);
    EXPECT_EQ(sw->name(), "  ");
    EXPECT_EQ(p.sw->Name, "  ");
}

TEST(TopologyPage, UnknownDeviceTable)
{
    const auto dev = [](const char *name, int type) {
        _otherdevInfo d;
        d.dev_name = QString::fromLatin1(name);
        d.dev_type = type;
        d.dev_ip = QStringLiteral("10.0.0.9");
        d.dev_mac = QStringLiteral("aa-bb-cc-dd-ee-ff");
        d.dev_ver = QStringLiteral("V2");
        return d;
    };
    bvUnknownDevList list({dev("a", 0), dev("b", 6), dev("c", 7), dev("d", 5), dev("e", 1)});
    bvUnknownDevModel *m = list.model();
    ASSERT_EQ(m->columnCount(), 6);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "equipment type");
    EXPECT_FALSE(m->headerData(6, Qt::Horizontal).isValid());
    const char *types[] = {"Unknown", "Unknown", "Unknown", "Unknown Switch", "Switch"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(m->index(r, 0).data().toInt(), r + 1);
        EXPECT_EQ(m->index(r, 2).data().toString(), types[r]) << r;
        EXPECT_EQ(m->index(r, 0).data(Qt::TextAlignmentRole).toInt(), 132);
    }
    EXPECT_EQ(m->index(0, 4).data().toString(), "aa-bb-cc-dd-ee-ff");
    EXPECT_EQ(m->index(0, 5).data().toString(), "V2");
    EXPECT_EQ(list.table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(list.table()->showGrid());
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);
    m->addDevList({});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m->rowCount(), 0);
}

TEST(TopologyPage, ExportDialogWritesThePdfOfItsScene)
{
    QTemporaryDir dir;
    QGraphicsScene scene;
    scene.addRect(0, 0, 3000, 1000);
    scene.setBackgroundBrush(Qt::black);
    bvExportImage dialog;
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // Nothing to save: the operator is told and the dialog stays.
    dialog.pathEdit()->setText(dir.filePath("net"));
    dialog.saveImage();
    EXPECT_EQ(lastToast(), LoadStringFromID(1420));
    dialog.setScene(&scene);
    dialog.setScene(nullptr);  // not taken
    dialog.pathEdit()->clear();
    dialog.saveImage();
    EXPECT_EQ(done.count(), 0);
    // A cancelled chooser keeps the field.
    const auto realChooser = bvExportImage::chooseFile();
    bvExportImage::chooseFile() = [](QWidget *, const QString &) { return QString(); };
    dialog.pathEdit()->setText(dir.filePath("net"));
    dialog.selectFile();
    EXPECT_EQ(dialog.pathEdit()->text(), dir.filePath("net"));
    EXPECT_EQ(lastToast(), LoadStringFromID(1420));
    bvExportImage::chooseFile() = realChooser;
    // A folder that does not exist: the failure names the file, the dialog stays.
    dialog.pathEdit()->setText(dir.filePath("missing/net"));
    dialog.saveImage();
    EXPECT_EQ(lastToast(), LoadStringFromID(10203).arg(dir.filePath("missing/net.pdf")));
    EXPECT_EQ(done.count(), 0);
    // A name without a suffix gets ".pdf"; the scene keeps its own ground.
    dialog.pathEdit()->setText(dir.filePath("net"));
    dialog.saveImage();
    EXPECT_TRUE(QFileInfo(dir.filePath("net.pdf")).size() > 0);
    EXPECT_EQ(lastToast(), LoadStringFromID(2016));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(scene.backgroundBrush().color(), QColor(Qt::black));
}

TEST(TopologyPage, DisplayLevelPopupKeepsItsLevel)
{
    QSettings *settings = BvAppSettingItemBase::settings();
    ASSERT_NE(settings, nullptr);
    const struct
    {
        QVariant stored;
        int level;
    } cases[] = {{QVariant(), 7}, {0, 7}, {11, 7}, {QStringLiteral("many"), 7}, {1, 1}, {10, 10}, {3, 3}};
    for (const auto &c : cases) {
        if (c.stored.isValid())
            settings->setValue("switch/level", c.stored);
        else
            settings->remove("switch/level");
        bvSwitchConfig popup;
        EXPECT_EQ(popup.level(), c.level) << c.stored.toString().toStdString();
        EXPECT_EQ(popup.levelSlider()->value(), c.level);
    }
    settings->remove("switch/level");
    AnsweredPage p;
    bvSwitchConfig *popup = p.page->view()->config();
    ASSERT_EQ(popup->level(), 7);
    // The bandwidth alarm rows are never shown.
    p.page->view()->setConfig();
    EXPECT_TRUE(popup->isVisible());
    for (const char *hidden : {"m_pLabOneLevel", "m_pSliderOne", "m_pLabOneLevelNum", "m_pLabTwoLevel", "m_pSliderTwo",
                               "m_pLabTwoLevelNum"})
        EXPECT_FALSE(popup->findChild<QWidget *>(hidden)->isVisible()) << hidden;
    // A move without OK is forgotten at the next showing.
    popup->levelSlider()->setValue(3);
    p.page->view()->setConfig();
    EXPECT_FALSE(popup->isVisible());
    p.page->view()->setConfig();
    EXPECT_EQ(popup->levelSlider()->value(), 7);
    EXPECT_FALSE(settings->contains("switch/level"));
    // OK stores the level and the page folds the tree to it.
    const int top = p.page->topology().top();
    EXPECT_TRUE(p.page->topology().isShown(top));
    QSignalSpy confirmed(popup, &bvSwitchConfig::setConfirmlevel);
    popup->levelSlider()->setValue(1);
    popup->okButton()->click();
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(settings->value("switch/level").toInt(), 1);
    EXPECT_FALSE(p.page->topology().isShown(top));
    settings->remove("switch/level");
}
