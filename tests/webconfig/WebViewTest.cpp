// The local pages end to end in a web view: the entry page, the bridge and the window with a
// device logged in to the simulator; what the pages may load and where their links go.
#include "WebConfigFixture.h"

#include "webconfig/bvWebView.h"

#include <QWebEngineView>

namespace webconfig_test {

namespace {

// Runs a script in the page and waits for its result.
QVariant runScript(bvWebView *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    bvtest::waitUntil([&] { return done; }, 20000);
    return result;
}

}  // namespace

class WebViewTest : public WebSimTest
{
};

TEST_F(WebViewTest, LocalPagesLogInShowChannelsAndKeepToTheResources)
{
    QList<QUrl> opened;
    WebPageServices::get().openUrl = [&](const QUrl &u) { opened << u; };
    bvWebPage window;
    window.setDev(dev);
    window.show();
    window.startPage(0, QStringLiteral("brevanto"), QStringLiteral("ENU"), -1);
    ASSERT_NE(window.pageObject(), nullptr);
    EXPECT_TRUE(window.started());
    EXPECT_EQ(window.clientType(), 23);
    EXPECT_EQ(window.startUrl(), QUrl(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    // The page logs in through the window and paints the channel table from the reports.
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    EXPECT_FALSE(window.waiting());
    ASSERT_TRUE(waitFor([&] {
        return runScript(window.pageObject(), "document.querySelectorAll('#chtable tr').length").toInt() == 9
               && runScript(window.pageObject(), "document.getElementById('chtable').textContent.indexOf('online') >= 0").toBool();
    }, 30000));
    EXPECT_TRUE(window.pageObject()->url().toString().startsWith("qrc:/www/res/www4/index.html"));

    // Loads from elsewhere are blocked; a web link goes to the default browser, the page stays.
    runScript(window.pageObject(), "var i = new Image(); i.src = 'https://example.com/x.png'; "
                                   "document.body.appendChild(i); fetch('file:///etc/hostname').catch(function(){}); 1");
    ASSERT_TRUE(waitFor([&] { return window.blockedLoads() >= 1; }, 10000));
    runScript(window.pageObject(), "location.href = 'https://example.com/help'; 1");
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened.first(), QUrl("https://example.com/help"));
    runScript(window.pageObject(), "location.href = 'file:///etc/hostname'; 1");
    EXPECT_TRUE(window.pageObject()->url().toString().startsWith("qrc:/www/res/www4/")) << "other schemes go nowhere";
    EXPECT_EQ(opened.size(), 1);

    // A second start while the first holds does nothing.
    window.startPage(0, QString(), QStringLiteral("ENU"), 4);
    EXPECT_EQ(window.clientType(), 23);
}

}  // namespace webconfig_test
