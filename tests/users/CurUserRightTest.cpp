// The current user's rights: function checks by user type, and channel checks combining the
// user's rows, custom-group mapping and the device's own masks.
#include "UsersFixture.h"

#include "database/BvUser.h"
#include "model/bvChannelData.h"
#include "users/BvSession.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvChannelRightStore.h"
#include "users/BvCurUserRight.h"
#include "users/bvAccountTableModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace curuserrighttest_fixtures {

// Devices and groups as the tree would report them.
class FakeEnv : public BvChannelRightEnv
{
public:
    // Tests rewrite the entry for device 1 between checks to make the same channels answer to a
    // different kind of device.
    QMap<quint64, BvChannelDeviceFacts> devices;  // by DeviceID
    QSet<const bvChannelData *> custom;
    // Holds plain pointers; the fixture's channels vector owns the records. Records from make()
    // are not added, so they are not offered as device channels.
    QList<bvChannelData *> own;

    bool isCustomGroup(const bvChannelData *c) const override { return custom.contains(c); }
    // QMap::value() gives default-made facts for an unlisted device, which is how device 99 below
    // stands for a channel without a device.
    BvChannelDeviceFacts deviceFacts(const bvChannelData *c) const override { return devices.value(c->m_deviceID); }
    QList<bvChannelData *> deviceChannels() const override { return own; }
};

// Builds a device whose login answer counts. With confirms set, the live view check passes
// whatever the preview mask says, while download is still held against its mask; the tests below
// pin down both.
BvChannelDeviceFacts privateDevice(const QJsonObject &login, bool confirms = false)
{
    BvChannelDeviceFacts d;
    d.known = true;
    d.webMode = 2;
    d.vendorType = 0;
    d.confirmsPermission = confirms;
    d.remote = BvDevRemoteRights::fromLoginAnswer(login);
    return d;
}

struct Check
{
    const char *name;
    // A pointer to a const member function, so one loop can run the checks on whichever rights
    // object is current.
    bool (BvCurUserRight::*fn)(bvChannelData *) const;
};

// The order here fixes the meaning of each digit in the expected strings of ChannelChecksTable, so
// a reordered or inserted entry changes every one of those strings.
const Check kChecks[] = {
    {"live", &BvCurUserRight::isPermissionChannelLiveview},
    {"ptz", &BvCurUserRight::isPermissionChannelPTZCtrl},
    {"capture", &BvCurUserRight::isPermissionChannelCapture},
    {"record", &BvCurUserRight::isPermissionChannelRecord},
    {"playback", &BvCurUserRight::isPermissionChannelPlayback},
    {"download", &BvCurUserRight::isPermissionChannelDownRecord},
    {"schedule", &BvCurUserRight::isPermissionChannelLocalRecordSchedule},
    {"localplay", &BvCurUserRight::isPermissionChannelLocalplayBack},
};

// Answers of the eight checks in the order of kChecks, as a string of 0 and 1.
QString answers(const BvCurUserRight &r, bvChannelData *c)
{
    // Example: "10000000" means live view is granted and the other seven checks refuse.
    QString s;
    for (const Check &k : kChecks)
        s += (r.*(k.fn))(c) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Adds four channels of device 1 to the user fixture. The base TearDown uninstalls the
// environment, so no TearDown is needed here.
class CurUserRightTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        env = std::make_shared<FakeEnv>();
        // The environment stays shared with the test, which can go on changing devices and custom
        // after this call.
        BvChannelRightEnv::install(env);
        for (int i = 0; i < 4; ++i) {
            auto c = std::make_unique<bvChannelData>();
            // Index i gives ID 100 + i and channel number i, so ch(2) is ID 102 in the rights rows
            // and bit 2 in a device mask.
            c->m_id = 100 + i;
            c->m_deviceID = 1;
            c->m_chNo = quint64(i);
            // The pointer is taken before the move. It stays valid while the vector grows, because
            // the record itself lives on the heap.
            env->own.append(c.get());
            channels.push_back(std::move(c));
        }
    }

    bvChannelData *ch(int i) { return channels.at(size_t(i)).get(); }
    // Makes a record owned by the fixture but outside env->own. It has no tree entry behind it
    // unless its device and number match one of the four from SetUp.
    bvChannelData *make(quint64 id, quint64 device, quint64 no)
    {
        channels.push_back(std::make_unique<bvChannelData>());
        bvChannelData *c = channels.back().get();
        c->m_id = id;
        c->m_deviceID = device;
        c->m_chNo = no;
        return c;
    }

    std::shared_ptr<FakeEnv> env;
    std::vector<std::unique_ptr<bvChannelData>> channels;
};

}  // namespace

using namespace curuserrighttest_fixtures;

TEST_F(CurUserRightTest, FunctionChecksFollowTypeAndFlags)
{
    struct Case
    {
        int type;
        bool flags;
        bool addUser;
        bool functions;
    } cases[] = {
        {0, false, true, true},   // the super user may do everything, whatever his flags
        {1, true, false, true},   // an ordinary user never manages users
        {1, false, false, false},
        {2, true, true, true},    // the third kind manages users and follows his flags
        {2, false, true, false},
    };
    for (const Case &c : cases) {
        BvUser u;
        u.Type = quint8(c.type);
        u.ID = 77;
        // Sets the thirteen function flags to the same value through member pointers; the thirteen
        // checks read below must then agree with one expected value.
        for (bool BvUser::*f : {&BvUser::LogOP, &BvUser::EmapOP, &BvUser::DeviceOP, &BvUser::LocalRecScheOP,
                                &BvUser::AlarmConfig, &BvUser::FaceOP, &BvUser::VehicleOP, &BvUser::AISearchOP,
                                &BvUser::DataAnalyzeOP, &BvUser::TopologyOP, &BvUser::AttendanceOP,
                                &BvUser::AISceneOP, &BvUser::AIConfigOP})
            u.*f = c.flags;
        BvSession::setCurUser(&u);
        const BvCurUserRight *r = BvSession::curUserRight();
        SCOPED_TRACE(testing::Message() << "type " << c.type << " flags " << c.flags);
        EXPECT_EQ(r->isSuperUser(), c.type == 0);
        // Managing users depends on the type alone: type 2 with its flags off still may, type 1
        // with its flags on may not.
        EXPECT_EQ(r->isPermissionAddUser(), c.addUser);
        EXPECT_EQ(r->isPermissionDeleteUser(), c.addUser);
        for (bool v : {r->isPermissionLogOP(), r->isPermissionEmapOP(), r->isPermissionDevice(),
                       r->isPermissionLocalRecordSchedule(), r->isPermissionAlrmConfig(), r->isPermissionFaceOP(),
                       r->isPermissionVehicleOP(), r->isPermissionAISearchOP(), r->isPermissionDataAnalyzeOP(),
                       r->isPermissionTopologyOP(), r->isPermissionAttendanceOP(), r->isPermissionAISceneOP(),
                       r->isPermissionAIConfigOP()})
            EXPECT_EQ(v, c.functions);
    }
}

TEST_F(CurUserRightTest, ChannelChecksTable)
{
    // UserPreview false refuses live view without any PreviewChannel mask. The masks of 15 are
    // binary 1111, so channels 0 to 3 pass the other kinds.
    QJsonObject previewOff{{"UserPreview", false}, {"UserPlayBack", true}, {"PlayBackChannel", 15},
                           {"UserPtzControl", true}, {"PtzControlChannel", 15}, {"UserBackup", true},
                           {"BackupChannel", 15}};
    // PreviewChannel 5 is binary 101: channels 0 and 2 pass, 1 and 3 do not. UserBackup false
    // turns download off for every channel, hence the 0 in sixth place in the rows using this
    // answer.
    QJsonObject preview5{{"UserPreview", true}, {"PreviewChannel", 5}, {"UserPlayBack", true},
                         {"PlayBackChannel", 15}, {"UserPtzControl", true}, {"PtzControlChannel", 15},
                         {"UserBackup", false}};
    // Neither this device nor the ONVIF one gets a login answer, and the table expects ones
    // throughout for the super user: such devices refuse nothing.
    BvChannelDeviceFacts http;
    http.known = true;
    http.webMode = 0;
    BvChannelDeviceFacts onvif;
    onvif.known = true;
    onvif.vendorType = 3;

    const qint64 bob = addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    // bob: live view on channel 100 only; every kind but live view on 101; nothing on 102/103.
    BvChannelRightMap rows;
    BvChannelRight r0;
    r0.initDefaultRight(bob, 100);
    // Starts at 1 because kind 0 is live view, which keeps the value initDefaultRight() gave it.
    for (int k = 1; k < BvChannelRight::kKindCount; ++k)
        r0.setFlag(k, false);
    BvChannelRight r1;
    r1.initDefaultRight(bob, 101);
    r1.LiveView = false;
    // The map key is the channel ID and has to match the ID the row was initialised with.
    rows.insert(100, r0);
    rows.insert(101, r1);
    BvChannelRightStore::InsertChannelRights(rows);
    BvUser *super = nullptr;

    // A channel check passes when both the user's side and the device's side agree. For example,
    // bob's row grants live view on channel 100, but with previewOff the device refuses, so his
    // only 1 becomes 0. With login type 1 his missing row for channel 103 does not matter: just
    // the masks decide, and bit 3 of 5 is clear.
    struct Case
    {
        const char *what;
        int user;        // 0 super, 1 bob
        int loginType;   // 0 local accounts, 1 single device
        BvChannelDeviceFacts device;
        int channel;
        const char *expect;  // live ptz capture record playback download schedule localplay
    } cases[] = {
        {"super, device refuses preview", 0, 0, privateDevice(previewOff), 0, "01111111"},
        {"super, preview mask 101: channel 0", 0, 0, privateDevice(preview5), 0, "11111011"},
        {"super, preview mask 101: channel 1", 0, 0, privateDevice(preview5), 1, "01111011"},
        {"super, preview mask 101: channel 2", 0, 0, privateDevice(preview5), 2, "11111011"},
        {"super, device confirms itself", 0, 0, privateDevice(preview5, true), 1, "11111011"},
        {"super, HTTP device never refuses", 0, 0, http, 1, "11111111"},
        {"super, ONVIF camera never refuses", 0, 0, onvif, 3, "11111111"},
        {"bob, live view row, device allows", 1, 0, http, 0, "10000000"},
        {"bob, live view row, device refuses", 1, 0, privateDevice(previewOff), 0, "00000000"},
        {"bob, live view off in his row", 1, 0, http, 1, "01111111"},
        {"bob, no row at all", 1, 0, http, 2, "00000000"},
        {"single device: rows ignored, masks apply", 1, 1, privateDevice(preview5), 3, "01111011"},
        {"single device, the stand-in of no account: masks apply", 0, 1, privateDevice(preview5), 3, "01111011"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The channels from SetUp share device ID 1, so replacing this one entry changes the
        // device behind each of them.
        env->devices[1] = c.device;
        BvSession::loginType = c.loginType;
        if (c.user == 0) {
            delete super;
            super = new BvUser;
            super->Type = 0;
            super->ID = 1;
            BvSession::setCurUser(super);
        } else {
            // Loads bob from the database through the model, so his checks run on the rows stored
            // above and not on the local map.
            makeCurrent(QStringLiteral("bob"));
        }
        // Comparing whole strings shows the eight answers side by side when a case fails.
        EXPECT_EQ(answers(*BvSession::curUserRight(), ch(c.channel)).toStdString(),
                  std::string(c.expect));
    }
    BvSession::loginType = 0;
    // Moves the session off the super user before he is deleted. The base TearDown would do so too
    // late, as it runs after this body.
    makeCurrent(QStringLiteral("bob"));
    delete super;  // no longer current
}

TEST_F(CurUserRightTest, ExtendedMasksCustomGroupsAndMissingPieces)
{
    // PreviewChannel holds the bits of channels 0 to 31, and the _EX words go on from 32. Word 0
    // is 2, binary 10, so its bit 1 allows channel 33 while bit 0 leaves channel 32 refused.
    QJsonObject login{{"UserPreview", true}, {"PreviewChannel", 0}, {"PreviewChannel_EX", QJsonArray{2, 0}},
                      {"UserBackup", true}, {"BackupChannel", 0}};
    env->devices[1] = privateDevice(login, true);
    BvUser super;
    // A super user needs no rows, so the answers below come from the device and from the
    // custom-group mapping.
    super.Type = 0;
    BvSession::setCurUser(&super);
    const BvCurUserRight *r = BvSession::curUserRight();

    bvChannelData *c33 = make(500, 1, 33);
    bvChannelData *c32 = make(501, 1, 32);
    // Switches off the device's own confirmation; with it on, live view would pass without a look
    // at the mask.
    env->devices[1] = privateDevice(login, false);
    EXPECT_TRUE(r->isPermissionChannelLiveview(c33));   // bit 1 of word 0
    EXPECT_FALSE(r->isPermissionChannelLiveview(c32));
    // 288 is 32 + 8 * 32, the first number past eight extended words. It must give false, not a
    // read past the words.
    EXPECT_FALSE(BvCurUserRight::devRemoteRight(0, make(502, 1, 288)));  // beyond eight words
    EXPECT_FALSE(BvCurUserRight::devRemoteRight(7, c33));

    // A device that checks permissions itself still has download tested against its mask.
    env->devices[1] = privateDevice(login, true);
    // The same channel was refused above with the same masks; only the confirmation flag differs.
    // Download stays refused because BackupChannel is 0 and there are no extended backup words.
    EXPECT_TRUE(r->isPermissionChannelLiveview(c32));
    EXPECT_FALSE(r->isPermissionChannelDownRecord(c32));

    // A custom-group copy answers with its device channel (same device and number).
    env->devices[1] = privateDevice(QJsonObject{{"UserPreview", true}, {"PreviewChannel", 2}});
    // ID 900 differs from the root channel's 101. The match rests on device 1 and number 1, and
    // bit 1 of the mask 2 then allows live view.
    bvChannelData *copyOf1 = make(900, 1, 1);
    // Number 63 is not among the device's channels 0 to 3, so there is no root channel to map to.
    bvChannelData *orphan = make(901, 1, 3 + 60);
    env->custom << copyOf1 << orphan;
    EXPECT_EQ(BvCurUserRight::mapToRootChannel(copyOf1), ch(1));
    EXPECT_TRUE(r->isPermissionChannelLiveview(copyOf1));
    EXPECT_TRUE(BvCurUserRight::isCustomGrpChannel(orphan));
    EXPECT_EQ(BvCurUserRight::mapToRootChannel(orphan), nullptr);
    // The table above shows capture passing even where preview is refused, so this false comes
    // from the missing root channel, not from the mask.
    EXPECT_FALSE(r->isPermissionChannelCapture(orphan));

    // No channel, or a channel without a device: false.
    EXPECT_FALSE(r->isPermissionChannelCapture(nullptr));
    EXPECT_FALSE(r->isPermissionChannelLiveview(make(600, 99, 0)));
}

TEST_F(CurUserRightTest, NewChannelEntriesApplyAtOnce)
{
    addUser(QStringLiteral("carl"), QStringLiteral("carlpass1"));
    makeCurrent(QStringLiteral("carl"));
    BvChannelDeviceFacts http;
    http.known = true;
    http.webMode = 1;
    env->devices[1] = http;
    // Kept across the change below: the same rights object must give the new answer without the
    // user being loaded again.
    BvCurUserRight *r = BvSession::curUserRight();
    EXPECT_FALSE(r->isPermissionChannelLiveview(ch(3)));
    BvChannelRight full;
    // 103 is the ID of ch(3), the channel that was refused a moment ago for want of a row.
    full.initSuperRight(r->user()->ID, 103);
    r->addRightsforChannel(103, full);
    EXPECT_TRUE(r->isPermissionChannelLiveview(ch(3)));
    BvChannelRight found;
    // Asserted, since found holds a meaningful row only when the search succeeds.
    ASSERT_TRUE(r->searchChannleRight(ch(3), &found));
    EXPECT_EQ(found.GroupChannelID, 103);
}

TEST_F(CurUserRightTest, RightsStoreSavesRowsTheUserDidNotHave)
{
    const qint64 dan = addUser(QStringLiteral("dan"), QStringLiteral("danpass12"));
    const qint64 eve = addUser(QStringLiteral("eve"), QStringLiteral("evepass12"));
    // Eve's row is on the same channel 100 as dan's, so a query that ignored the user ID would mix
    // the two.
    BvChannelRightMap evesRows;
    BvChannelRight e;
    e.initDefaultRight(eve, 100);
    evesRows.insert(100, e);
    BvChannelRightStore::InsertChannelRights(evesRows);

    // dan has no rows: saving edited rights must create them, not drop them.
    BvChannelRightMap edited;
    BvChannelRight d;
    d.initDefaultRight(dan, 100);
    d.PTZControl = false;
    edited.insert(100, d);
    BvChannelRightStore::setChannelRights(edited);
    BvUser danUser;
    // The lookup needs no more than the ID, so this user is not read from the database.
    danUser.ID = dan;
    BvChannelRightMap back = BvChannelRightStore::getChannelRights(&danUser);
    // Checked first because value(100) on an empty map would hand back a default row, and the flag
    // checks would then test nothing stored.
    ASSERT_EQ(back.size(), 1);
    EXPECT_FALSE(back.value(100).PTZControl);
    EXPECT_TRUE(back.value(100).LiveView);

    // A second save updates the row in place.
    edited[100].PTZControl = true;
    // One flag goes from false to true and the other from true to false, so the update is seen to
    // write both values.
    edited[100].Capture = false;
    BvChannelRightStore::setChannelRights(edited);
    back = BvChannelRightStore::getChannelRights(&danUser);
    // Still one row: the second save must not add another for the same user and channel.
    ASSERT_EQ(back.size(), 1);
    EXPECT_TRUE(back.value(100).PTZControl);
    EXPECT_FALSE(back.value(100).Capture);

    // Deleting dan's rows leaves eve's.
    EXPECT_TRUE(BvChannelRightStore::deleteUserRights(dan));
    EXPECT_TRUE(BvChannelRightStore::getChannelRights(&danUser).isEmpty());
    BvUser eveUser;
    eveUser.ID = eve;
    // Guards against a delete by channel, which would take eve's row for channel 100 along with
    // dan's.
    EXPECT_EQ(BvChannelRightStore::getChannelRights(&eveUser).size(), 1);
}

// The network SDK's login reply carries the user flags as numbers, not JSON booleans.
TEST(DevRemoteRightsTest, NumericUserFlagsOfTheLoginReplyCount)
{
    // PreviewChannel 1 sets bit 0, so the mask lets channel 0 through and the flag alone decides.
    // QJsonValue() is JSON null and counts as refused.
    const struct
    {
        QJsonValue flag;
        bool allowed;
    } cases[] = {{1, true}, {0, false}, {true, true}, {false, false}, {QJsonValue(), false}};
    for (const auto &c : cases) {
        const BvDevRemoteRights r =
            BvDevRemoteRights::fromLoginAnswer(QJsonObject{{"UserPreview", c.flag}, {"PreviewChannel", 1}});
        EXPECT_EQ(r.allows(BvDevRemoteRights::kPreview, 0), c.allowed) << c.flag.toVariant().toString().toStdString();
    }
}
