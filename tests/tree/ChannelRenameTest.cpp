// The channel rename dialog: its name rules against the tree's own channels, the stored row and
// icon kind, a failed write that leaves the channel as it was.
#include "TreeFixture.h"

#include "database/DataBaseWrap.h"
#include "database/bvDbJobs.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeServices.h"
#include "tree/widget_channel_modify.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "../database/DatabaseFixture.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>

namespace channelrename {

class ChannelRenameTest : public TreeDbTest
{
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        bvTreeServices::setTreeModel(model.get());
        const quint64 root = 1, custom = 2;
        const quint64 ga = insertGroup(QStringLiteral("dvr-a"), root);
        const quint64 gb = insertGroup(QStringLiteral("dvr-b"), root);
        const quint64 mine = insertGroup(QStringLiteral("mine"), custom, 2);
        a0 = insertChannel(QStringLiteral("a0"), ga, 100, 0);
        insertChannel(QStringLiteral("b0"), gb, 200, 0);
        insertChannel(QStringLiteral("copyname"), mine, 100, 0);
        buildFromDatabase();
    }
    // Saves the channel under this name with this icon; the refusal shown (0 when saved).
    int save(const QString &name, bool dome = false, bool *done = nullptr)
    {
        widget_channel_modify w(ch(a0));
        bool finished = false;
        QObject::connect(&w, &Widget_DialogBase::doneRequest, [&finished](int r, QObject *) { finished = r == 1; });
        w.nameEdit()->setText(name);
        (dome ? w.ballButton() : w.gunButton())->setChecked(true);
        w.saveButton()->click();
        if (done)
            *done = finished;
        return w.lastRefusal();
    }
    void TearDown() override
    {
        bvTreeServices::setTreeModel(nullptr);
        TreeDbTest::TearDown();
    }
    quint64 a0 = 0;
};

TEST_F(ChannelRenameTest, NameRulesAgainstTheDevicesOwnChannels)
{
    const struct
    {
        QString name;
        int refusal;
    } cases[] = {
        {QString(), 578},                 // empty
        {QStringLiteral("b0"), 579},      // another device's channel
        {QStringLiteral("a0"), 0},        // its own name
        {QStringLiteral("copyname"), 0},  // only a copy in a custom group has it
    };
    for (const auto &c : cases) {
        bool done = false;
        EXPECT_EQ(save(c.name, false, &done), c.refusal) << c.name.toStdString();
        EXPECT_EQ(done, c.refusal == 0) << c.name.toStdString();
    }
    EXPECT_EQ(ch(a0)->itemName(), QStringLiteral("copyname"));
}

TEST_F(ChannelRenameTest, DomeChoiceIsStored)
{
    widget_channel_modify before(ch(a0));
    EXPECT_TRUE(before.gunButton()->isChecked());
    EXPECT_EQ(save(QStringLiteral("Gate"), true), 0);
    EXPECT_EQ(ch(a0)->m_iconKind, 1);
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT Name || Reserve2 FROM TGroupChannel WHERE ID = %1").arg(a0)),
              QStringLiteral("Gate1"));
    EXPECT_EQ(toasts, QList<int>{225});
    widget_channel_modify after(ch(a0));
    EXPECT_TRUE(after.ballButton()->isChecked());
    EXPECT_EQ(after.nameEdit()->text(), QStringLiteral("Gate"));
}

// The two icon choices are named and told apart by their pictures: a fixed camera and a dome,
// as the trees then show the channel, in both states of the tree. Each button says its kind in
// words, which the picture beside it repeats as its tool tip.
TEST_F(ChannelRenameTest, TheTwoIconChoicesShowDifferentPictures)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    widget_channel_modify w(ch(a0));
    EXPECT_EQ(w.gunButton()->text(), QStringLiteral("Fixed camera"));
    EXPECT_EQ(w.ballButton()->text(), QStringLiteral("Dome camera"));
    const auto *fixed = w.findChild<QLabel *>(QStringLiteral("label_3"));
    const auto *dome = w.findChild<QLabel *>(QStringLiteral("label_4"));
    ASSERT_TRUE(fixed && dome);
    EXPECT_EQ(fixed->toolTip(), w.gunButton()->text());
    EXPECT_EQ(dome->toolTip(), w.ballButton()->text());
    const QImage a = fixed->pixmap(Qt::ReturnByValue).toImage(), b = dome->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_NE(a, b);
    for (const char *state : {"ch_online", "ch_offline", "ch_online+map", "ch_offline+map"}) {
        const QImage f(ResFun::GetPngResUrlByName(QStringLiteral("model/") + QLatin1String(state), true));
        const QImage d(ResFun::GetPngResUrlByName(QStringLiteral("model/Ball_machine/") + QLatin1String(state), true));
        ASSERT_FALSE(f.isNull()) << state;
        EXPECT_NE(f, d) << state;
    }
}

TEST_F(ChannelRenameTest, FailedWriteLeavesNameAndIconAsTheyWere)
{
    ASSERT_TRUE(bvDbJobs::sendQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")), [](QSqlQuery &q) {
        return q.exec(QStringLiteral("CREATE TRIGGER refuseRename BEFORE UPDATE ON TGroupChannel "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }));
    bool done = false;
    EXPECT_EQ(save(QStringLiteral("Gate"), true, &done), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(ch(a0)->itemName(), QStringLiteral("a0"));
    EXPECT_EQ(ch(a0)->m_iconKind, 0);
    EXPECT_EQ(toasts, QList<int>{1171});
}

TEST_F(ChannelRenameTest, ADevicesOwnChannelIsFoundInTheTreeNotInItsCopies)
{
    DeviceIteminfo device;
    device.ID = 100;
    bvChannelData *ch = bvTreeServices::ownChannel(&device, 0);
    ASSERT_NE(ch, nullptr) << "tree mode: the device itself holds no channel objects";
    EXPECT_EQ(ch->m_id, a0) << "the device's own channel, not the custom group's copy";
    EXPECT_EQ(bvTreeServices::ownChannel(&device, 1), nullptr);
    EXPECT_EQ(bvTreeServices::ownChannel(nullptr, 0), nullptr);
}

}  // namespace channelrename
