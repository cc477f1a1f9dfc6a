// The person dialog's road to its device, by the web mode the device reported and what it has (its
// HTTP client, its face session): the details, the extra faces and an added person reach the
// simulator over the HTTP API when the device has one and its client, else over the session;
// with no road nothing is sent and nothing is said.
#include "FaceSimFixture.h"

#include "faceui/FaceItemInfo.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

namespace face_client_sim_test {

class FacePersonRoadSimTest : public FaceClientSimTest
{
protected:
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        FaceItemInfo::toastHook() = [this](int id) { toasts.append(id); };
    }
    void TearDown() override
    {
        FaceItemInfo::toastHook() = nullptr;
        FaceClientSimTest::TearDown();
    }
    // The simulator's port of its plain (tls false) or TLS side.
    static quint16 sidePort(bvtest::DevSim &sim, bool tls)
    {
        const QRegularExpression re(tls ? QStringLiteral("devsim https on 127\\.0\\.0\\.1:(\\d+)")
                                        : QStringLiteral("devsim http on 127\\.0\\.0\\.1:(\\d+)"));
        for (const QString &l : sim.lines()) {
            const QRegularExpressionMatch m = re.match(l);
            if (m.hasMatch())
                return quint16(m.captured(1).toUInt());
        }
        return 0;
    }
    // Requests of msg the simulator took on road ("http" or "channel").
    static int taken(bvtest::DevSim &sim, const char *road, const char *msg)
    {
        return sim.count("ai-request", QStringLiteral("road=%1 msg=%2").arg(road, msg));
    }
};

TEST_F(FacePersonRoadSimTest, EachRequestTakesTheRoadItsDeviceHasAndNoneIsSentWithoutOne)
{
    enum Road { None, Http, Https, Session };
    const struct {
        int webMode;
        bool httpClient, session;
        Road road;
    } cases[] = {
        {0, true, true, Http},      {0, true, false, Http},   {1, true, true, Https},
        {1, true, false, Https},    {0, false, true, Session}, {1, false, true, Session},
        {0, false, false, None},    {1, false, false, None},  {2, true, true, Session},
        {2, true, false, None},     {2, false, true, Session}, {2, false, false, None},
    };
    QImage face(96, 112, QImage::Format_RGB32);
    face.fill(Qt::darkYellow);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && face.save(&buffer, "PNG"));
    const QString snapped = QString::fromLatin1(png.toBase64());
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "web mode " << c.webMode << (c.httpClient ? ", HTTP client" : ", no HTTP client")
                                        << (c.session ? ", session" : ", no session"));
        bvtest::DevSim sim;
        QStringList args{"--control", "--channels", "2", "--http-api", "on", "--http-port", "0", "--https-port", "0"};
        if (c.session)
            args << "--face-ops";  // face operations announced: the device opens its face session
        ASSERT_TRUE(sim.start(args));
        // A recorder of the private protocol, with or without its HTTP client; its login makes its
        // face client, and its face session when it announces face operations.
        auto *d = new DeviceIteminfo(c.httpClient, nullptr);
        devices.append(d);
        d->ID = 7;
        d->Name = QStringLiteral("front");
        d->Address = QStringLiteral("127.0.0.1");
        d->Port = sim.port();
        d->User = QStringLiteral("admin");
        d->Password = QStringLiteral("123456");
        d->ChannelNum = 2;
        d->EnableHttpCheck = false;
        d->login(false, true);
        ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && FaceOperateObj::ofDevice(d); }));
        if (c.session) {
            // A device made without its HTTP client has no capability record either, which would
            // open the session: it is opened here as the device opens it.
            if (!c.httpClient)
                d->m_pFaceParam = d->conn()->startHumanFaceParam(d);
            ASSERT_TRUE(waitFor([&] { return d->m_faceLinkStatus.value("status") == "success"; }));
        }
        ASSERT_EQ(d->http() != nullptr, c.httpClient);
        // The web mode the device reported, and its web session where it has the HTTP API.
        d->m_IsHttps = c.webMode;
        if (c.webMode != 2) {
            d->m_strHttpIp = QStringLiteral("127.0.0.1");
            d->m_HttpPort = sidePort(sim, c.webMode == 1);
            ASSERT_NE(d->m_HttpPort, 0);
            ASSERT_TRUE(bvtest::webLogin(d->getUrl(), d->m_strCookie, d->m_Httptoken));
        }
        toasts.clear();
        const char *road = c.road == Session ? "channel" : "http";
        const char *other = c.road == Session ? "http" : "channel";

        // The person's details and extra faces, as the modify dialog asks them when it opens.
        FaceItemInfo modify(FaceItemInfo::Modify, d, QJsonObject{{"Id", 1}, {"GrpId", 1}});
        modify.InitModifyWidget();
        // A person added from a snapped face: the user names it and clicks OK.
        FaceItemInfo add(FaceItemInfo::AddTo, d, QJsonObject{{"Chn", 0}, {"Image2", snapped}, {"Type", 0}});
        QList<int> done;
        QObject::connect(&add, &FaceItemInfo::doneRequest, [&](int r, QObject *) { done << r; });
        add.InitAddToWidget(1);
        add.m_EdtName->setText(QStringLiteral("Visitor"));
        add.m_BtnOK->click();

        if (c.road == None) {
            // Nothing reaches the device, and no failure is shown for a request never sent.
            const auto any = [&] {
                for (const char *r : {"http", "channel"})
                    for (const char *msg : {"AI_getAddedFacesById", "AI_getExtraFaces", "AI_addFaces"})
                        if (taken(sim, r, msg) > 0)
                            return true;
                return false;
            };
            EXPECT_FALSE(waitFor(any, 1500));
            EXPECT_TRUE(modify.m_EdtName->text().isEmpty());
            EXPECT_TRUE(done.isEmpty());
        } else {
            EXPECT_TRUE(waitFor([&] { return modify.m_EdtName->text() == "Person 1"; }));
            EXPECT_TRUE(waitFor([&] { return done == QList<int>{1}; }));
            // The extra faces' answer shows nothing here (the person has none): the count is read
            // once the simulator has taken the request.
            EXPECT_TRUE(waitFor([&] { return taken(sim, road, "AI_getExtraFaces") > 0; }));
            EXPECT_EQ(taken(sim, road, "AI_getAddedFacesById"), 1);
            EXPECT_EQ(taken(sim, road, "AI_getExtraFaces"), 1);
            EXPECT_EQ(taken(sim, road, "AI_addFaces"), 1);
            for (const char *msg : {"AI_getAddedFacesById", "AI_getExtraFaces", "AI_addFaces"})
                EXPECT_EQ(taken(sim, other, msg), 0) << msg;
        }
        EXPECT_TRUE(toasts.isEmpty()) << (toasts.isEmpty() ? 0 : toasts.first());
        d->logout(false);
    }
}

}  // namespace face_client_sim_test
