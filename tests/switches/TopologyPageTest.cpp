// Page 21 offscreen: zoom limits, a refresh with nobody to ask, and the PDF export of a large
// topology read back with pdfinfo (one A4 landscape page).
#include "TopologyFixture.h"

#include "topology/BvNetTopology.h"
#include "topology/BvTopologyExport.h"
#include "topology/bvLineItem.h"
#include "topology/bvRectItem.h"

#include <QGraphicsScene>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    QString text = QStringLiteral("a name far too long to fit in half of the box");
    EXPECT_TRUE(bvRectItem::geteElidedText(QFont(), text, 120));
    EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    QString shortText = QStringLiteral("ab");
    EXPECT_FALSE(bvRectItem::geteElidedText(QFont(), shortText, 120));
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
