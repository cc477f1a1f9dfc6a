// The bridge object's control messages and the window's event envelope, without a device.
#include "webconfig/BvWebClientDef.h"
#include "webconfig/WebEngineStartup.h"
#include "webconfig/WebLoadPolicy.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebPage.h"
#include "webconfig/bvWebView.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>

// The engine's start-up settings must be made before the application object.
static const bool g_engineReady = (WebEngineStartup::prepare(), true);

namespace {

QJsonObject lastEvent(const bvWebConext *c)
{
    return QJsonDocument::fromJson(c->lastOutgoing().toUtf8()).object();
}

}  // namespace

TEST(WebClientTable, FixedPointsAndExactNames)
{
    const BvWebClientDef *t = BvWebClientDef::instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->names().size(), 319);
    const QList<QPair<QString, int>> cases {{"NORMAL", 23}, {"MAX_CUSTOM", 318}, {"BREVANTO", 4}, {"TARVO", 0},
                                            {"Tarvo", 23}, {"", 23}, {"brevanto", 23}, {" NORMAL", 23}, {"NORMAL ", 23}};
    for (const auto &c : cases)
        EXPECT_EQ(t->getClientType(c.first), c.second) << c.first.toStdString();
    EXPECT_EQ(BvWebClientDef::instance(), t);
}

TEST(WebBridge, ControlMessagesAreSortedByTheirId)
{
    ASSERT_TRUE(g_engineReady);
    bvWebConext c;
    QSignalSpy init(&c, &bvWebConext::webInit), login(&c, &bvWebConext::sendLoginRsp), close(&c, &bvWebConext::closeVideo),
        url(&c, &bvWebConext::openNewUrl), served(&c, &bvWebConext::remoteTestSig), face(&c, &bvWebConext::faceWebSig),
        upgrade(&c, &bvWebConext::upgradeWebReq);
    // Not integral, not a number, not an object, no id: all message 0.
    for (const char *text : {R"({"msgID": 1.5})", R"({"msgID": "2"})", "[1]", "not json", "{}"})
        c.recvJsonData(QString::fromLatin1(text));
    EXPECT_EQ(init.count(), 5);
    c.recvJsonData(QStringLiteral(R"({"msgID": 1})"));
    c.recvJsonData(QStringLiteral(R"({"msgID": 2})"));
    c.recvJsonData(QStringLiteral(R"({"msgID": 3, "Url": null})"));
    c.recvJsonData(QStringLiteral(R"({"msgID": 3})"));
    c.recvJsonData(QStringLiteral(R"({"msgID": 105})"));
    c.recvJsonData(QStringLiteral(R"({"msgID": 136, "Data": {}})"));
    for (int id : {36, 41, 54, 109, 125, 138, 139})
        c.recvJsonData(QStringLiteral(R"({"msgID": %1, "MainType": %1})").arg(id));
    for (int id : {4, 35, 106, 110, 124, 126, 135, 137, 140, 100000})
        c.recvJsonData(QStringLiteral(R"({"msgID": %1})").arg(id));
    EXPECT_EQ(init.count(), 5);
    EXPECT_EQ(login.count(), 1);
    EXPECT_EQ(close.count(), 1);
    ASSERT_EQ(url.count(), 1) << "a null Url opens nothing";
    EXPECT_EQ(url.at(0).at(0).toString(), QString());
    EXPECT_EQ(upgrade.count(), 1);
    EXPECT_EQ(face.count(), 1);
    EXPECT_EQ(served.count(), 7);
}

TEST(WebBridge, EncodedRequestsAndOverlongTexts)
{
    bvWebConext c;
    QSignalSpy got(&c, &bvWebConext::recvMsg);
    c.recvFromWebEncode(QString::fromLatin1(QByteArray(R"({"message":505})").toBase64()));
    ASSERT_EQ(got.count(), 1);
    EXPECT_EQ(got.at(0).at(0).toString(), QStringLiteral(R"({"message":505})"));
    QJsonObject o;
    EXPECT_FALSE(bvWebConext::parseObject(QByteArray(bvWebConext::kMaxText + 1, ' '), o));
    EXPECT_TRUE(bvWebConext::parseObject(R"({"a":1})", o));
}

TEST(WebBridge, EventEnvelopeByMainType)
{
    bvWebPage page;
    page.setUpLocalPages(false);
    bvWebConext *c = page.context();
    QSignalSpy sent(c, &bvWebConext::sendToWebData);
    page.sendMsgToWeb(101, 0, QJsonObject {{"ChannelNum", 8}});
    EXPECT_EQ(lastEvent(c), QJsonDocument::fromJson(R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"ChannelNum":8},
        "EncodePWD":"EncodePassword"}})").object());
    page.sendMsgToWeb(2, 0, QJsonObject {{"x", 1}});
    EXPECT_EQ(lastEvent(c), QJsonDocument::fromJson(R"({"MainType":0,"SubType":2})").object());
    EXPECT_TRUE(c->lastOutgoing().endsWith('\n'));
    page.sendMsgToWeb(0, 5, QStringLiteral("err"), 505);
    EXPECT_EQ(lastEvent(c), QJsonDocument::fromJson(R"({"MainType":5,"SubType":0,"Data":{"ParamData":"err","Page":505}})").object());
    const int before = sent.count();
    page.sendMsgToWeb(0, 8, QJsonObject {{"x", 1}});
    page.sendMsgToWeb(0, 4, QJsonObject {{"x", 1}});
    EXPECT_EQ(sent.count(), before) << "types outside the list are not sent";
    for (unsigned t : {3u, 6u, 7u, 54u, 55u, 56u, 57u}) {
        page.sendMsgToWeb(9, t, QJsonObject {{"Code", 0}});
        EXPECT_EQ(lastEvent(c).value("Data").toObject().value("Code").toInt(-1), 0) << t;
    }
}

TEST(WebBridge, StartDataCarriesNoPasswordAndNoOwnerSize)
{
    bvWebPage page;
    page.setUpLocalPages(false);
    const QJsonObject d = page.initialData();
    EXPECT_EQ(d.value("ip").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(d.value("port").toInt(), 0);
    EXPECT_EQ(d.value("width").toInt(-1), 0);
    EXPECT_EQ(d.value("height").toInt(-1), 0);
    EXPECT_EQ(d.value("version").toInt(), 23);
}

TEST(WebWindow, SizesFlagsAndCookieValues)
{
    EXPECT_EQ(bvWebPage::windowWidth(1324, false), 964);
    EXPECT_EQ(bvWebPage::windowWidth(1325, false), 965);
    EXPECT_EQ(bvWebPage::windowWidth(3000, true), 964);
    EXPECT_EQ(bvWebPage::chromiumFlags(""), QByteArray(" --disable-gpu"));
    EXPECT_EQ(bvWebPage::chromiumFlags("--x --disable-gpu"), QByteArray("--x --disable-gpu"));
    EXPECT_EQ(bvWebPage::sessionValue("session=abc"), QStringLiteral("abc"));
    EXPECT_EQ(bvWebPage::sessionValue("session=abc=def"), QStringLiteral("abc"));
    EXPECT_EQ(bvWebPage::sessionValue("sessionabc"), QString());
}

TEST(WebWindow, NavigationAndLoadPolicy)
{
    EXPECT_EQ(bvWebView::navigationKind(QUrl("qrc:/www/res/www4/index.html")), 0);
    EXPECT_EQ(bvWebView::navigationKind(QUrl("https://example.com/x")), 1);
    EXPECT_EQ(bvWebView::navigationKind(QUrl("http://example.com/")), 1);
    EXPECT_EQ(bvWebView::navigationKind(QUrl("file:///etc/passwd")), 2);
    EXPECT_EQ(bvWebView::navigationKind(QUrl("javascript:alert(1)")), 2);
    EXPECT_TRUE(WebLoadPolicy::allowed(QUrl("qrc:/www/res/common/pages.js"), 4000));
    EXPECT_TRUE(WebLoadPolicy::allowed(QUrl("http://127.0.0.1:4000/action?ch=0,end"), 4000));
    EXPECT_FALSE(WebLoadPolicy::allowed(QUrl("http://127.0.0.1:4001/action?ch=0,end"), 4000));
    EXPECT_FALSE(WebLoadPolicy::allowed(QUrl("http://127.0.0.1:4000/other"), 4000));
    EXPECT_FALSE(WebLoadPolicy::allowed(QUrl("https://example.com/x.js"), 4000));
    EXPECT_FALSE(WebLoadPolicy::allowed(QUrl("file:///etc/passwd"), 4000));

    // A device's own page: its origin only.
    const QUrl device("https://192.168.1.20:8443/?vms=1");
    const struct { const char *url; bool allowed; } loads[] = {
        {"https://192.168.1.20:8443/js/app.js", true},
        {"HTTPS://192.168.1.20:8443/x", true},
        {"data:image/png;base64,AAAA", true},
        {"http://192.168.1.20:8443/x", false},
        {"https://192.168.1.20/x", false},
        {"https://192.168.1.21:8443/x", false},
        {"http://127.0.0.1:4000/action?ch=0,end", false},
        {"file:///etc/passwd", false},
        {"qrc:/www/res/common/pages.js", false},
    };
    for (const auto &l : loads)
        EXPECT_EQ(DeviceOriginFilter::allowed(QUrl(l.url), device), l.allowed) << l.url;
    EXPECT_TRUE(DeviceOriginFilter::sameOrigin(QUrl("https://cam.example/"), QUrl("https://cam.example:443/a")));
}
