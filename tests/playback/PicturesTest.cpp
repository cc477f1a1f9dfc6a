// Stored pictures without a device: the requests' bodies and record types, paging by 30, the
// month marks, the device-session picture client with scripted replies, tile times and the
// names pictures are saved under, and the grid's selection.

#include "playback/pictures/BvPicOperateObj.h"
#include "playback/pictures/BvPicPlayBackWidget.h"
#include "playback/pictures/BvPlayBackImageWidget.h"
#include "playback/pictures/PlaybackPictureRecords.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace P = PlaybackPictures;

// Pure helpers only: no widget, event or device is involved, so a failure here points at the
// request and reply arithmetic itself.
TEST(PlaybackPictures, RecordTypesPagesAndMonthMarks)
{
    struct Type
    {
        quint64 asked;
        qint64 sent;
    };
    // The sent value isn't the asked mask. Bit 0x1 is set in each row, even for 0, while 0x2 and
    // 0x80 are dropped: 0x2 | 0x8 goes out as 0x8 | 0x1 = 9, and a full 32-bit mask shrinks to
    // 0x5000D.
    for (const Type &t : {Type{0x2 | 0x8, 9}, Type{0, 1}, Type{0x4 | 0x10000 | 0x40000 | 0x80, 0x50005},
                          Type{0xFFFFFFFF, 0x5000D}})
        EXPECT_EQ(P::pictureRecordType(t.asked), t.sent) << std::hex << t.asked;
    const QJsonObject body = P::searchBody("05/03/2024", "00:00:00", "23:59:59", {"CH1"}, 0x2 | 0x8).value("data").toObject();
    // searchBody takes the raw mask and converts it itself; a caller that converted first would do
    // it twice.
    EXPECT_EQ(body.value("record_type").toInt(), 9);
    EXPECT_EQ(body.value("msg_type").toString(), "PicPlayBack");
    EXPECT_EQ(body.value("end_date").toString(), "05/03/2024");
    // The default of -1 makes a missing key fail, since a plain toInt() would also give 0.
    EXPECT_EQ(body.value("pic_sort").toInt(-1), 0);

    struct Pages
    {
        int total, pages;
        const char *label;
    };
    // Pages round up, so picture 31 opens a second page. No pictures means 0 pages, yet the label
    // still reads "/1".
    for (const Pages &p : {Pages{0, 0, "/1"}, Pages{30, 1, "/1"}, Pages{31, 2, "/2"}, Pages{65, 3, "/3"}}) {
        EXPECT_EQ(P::pageCount(p.total), p.pages) << p.total;
        EXPECT_EQ(P::pageLabel(P::pageCount(p.total)), p.label) << p.total;
    }
    // Page indexes start at 0: page 2 of 65 pictures starts at 2 * 30 = 60 and holds the last 5.
    // An index past the end gives an empty span.
    EXPECT_EQ(P::pageSpan(2, 65).first, 60);
    EXPECT_EQ(P::pageSpan(2, 65).count(), 5);
    EXPECT_EQ(P::pageSpan(1, 31).count(), 1);
    EXPECT_EQ(P::pageSpan(3, 65).count(), 0);

    const QJsonObject month = QJsonDocument::fromJson(R"({"result":"success","data":{"is_has_rec":[0,1,0,1,2]}})").object();
    // Marks come back as days counted from 1, so positions 1 and 3 become 2 and 4. Only the value
    // 1 counts; the 2 at the last position is ignored.
    EXPECT_EQ(P::readMonthMarks(month), (QList<int>{2, 4}));
    QStringList ids;
    const QJsonObject search = QJsonDocument::fromJson(
        R"({"result":"success","data":{"all_pic_num":3,"all_pic_info":[{"pic_info":"a"},{"pic_info":7},{"pic_info":"c"}]}})").object();
    // The return value is the reply's own total, while the list takes only string ids and skips
    // the 7. The two can therefore differ.
    EXPECT_EQ(P::readSearch(search, &ids), 3);
    EXPECT_EQ(ids, (QStringList{"a", "c"}));
}

TEST(PlaybackPictures, SessionClientQueriesAndScriptedReplies)
{
    const QJsonObject q = QJsonDocument::fromJson(P::pageQuery("2024-05-03 00:00:00", "2024-05-03 23:59:59", QJsonArray{0, 2}, 5, 2)).object();
    EXPECT_EQ(q.value("msgType").toString(), "PIC_getPicture");
    const QJsonObject d = q.value("data").toObject();
    EXPECT_EQ(d.value("MsgId").toString(), "PicPlayBack");
    // The range is 2 * 30 to 2 * 30 + 30. The query isn't told the total, so the end isn't clipped
    // on a last page.
    EXPECT_EQ(d.value("PicStartIndex").toInt(), 60);
    EXPECT_EQ(d.value("PicEndIndex").toInt(), 90);
    EXPECT_EQ(d.value("Channel").toArray(), (QJsonArray{0, 2}));
    EXPECT_EQ(d.value("TypeBits").toInt(), 5);

    BvPicOperateObj client;
    QSignalSpy counts(&client, &BvPicOperateObj::updatePicPageCountReq);
    QSignalSpy pages(&client, &BvPicOperateObj::updatePlayBackPicForPageReq);
    QJsonArray pictures;
    // One full page of 30 against a "Count" of 61: the total covers the whole search, not the
    // records in this reply.
    for (int i = 0; i < 30; ++i)
        pictures.append(QJsonObject{{"Image", ""}, {"Channel", 0}, {"Time", QJsonArray{24, 3, 5, 7, 8, 9}}});
    const QByteArray ok = QJsonDocument(QJsonObject{{"msgType", "PIC_getPicture"},
                                                    {"data", QJsonObject{{"Result", 0}, {"Count", 61}, {"Picture", pictures}}}})
                              .toJson(QJsonDocument::Compact);
    QDevDataEvent e(DevEvent::FaceParam, ok.constData(), nullptr);
    // sendEvent delivers before it returns and doesn't take ownership, so the event can live on
    // the stack and the spies can be read at once.
    QCoreApplication::sendEvent(&client, &e);
    // Stops the test here if no signal came, because counts[0][0] would then index an empty spy.
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts[0][0].toInt(), 61);
    EXPECT_EQ(P::pageCount(61), 3);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(client.pictures().size(), 30);
    // "Result" 1, another message type and a text that is no JSON emit nothing.
    for (const char *text : {R"({"msgType":"PIC_getPicture","data":{"Result":1,"Count":5}})",
                             R"({"msgType":"other","data":{"Result":0}})", "{\"msgType\": [broken"}) {
        SCOPED_TRACE(text);
        client.ParseJsonData(text);
        // The spies keep their earlier entry, so a count still at 1 means this reply emitted
        // nothing.
        EXPECT_EQ(counts.count(), 1);
        EXPECT_EQ(pages.count(), 1);
    }
    // The total outlives the picture list, so a non-zero total doesn't mean there are pictures to
    // show.
    EXPECT_EQ(client.total(), 61);
    EXPECT_TRUE(client.pictures().isEmpty()) << "a refused reply leaves no pictures";
    // No device: nothing is sent, nothing breaks.
    client.getPlayBackPicForPage(0);
}

TEST(PlaybackPictures, TileTimesAndSaveNames)
{
    // The year is sent as an offset from 2000 and the month counts from 1: 24, 3, 5 is 5 March
    // 2024.
    const QDateTime t = P::sessionTileTime(QJsonArray{24, 3, 5, 7, 8, 9});
    EXPECT_EQ(P::tileTimeText(t), "2024-03-05 07-08-09");
    EXPECT_EQ(P::tileTimeText(P::sessionTileTime(QJsonArray{})), "");
    // The time names the picture only when the device gave no name; otherwise the name is used
    // with unsuitable characters replaced.
    EXPECT_EQ(P::downloadStem(QString(), t), "2024_03_05_07_08_09");
    EXPECT_EQ(P::downloadStem("2024-03-05 07:08:09", QDateTime()), "2024-03-05_07_08_09");
    // A device's text never leaves the folder, and it is cut.
    EXPECT_EQ(P::downloadStem("../../etc/passwd", QDateTime()), "______etc_passwd");
    EXPECT_EQ(P::downloadStem(QString(100, 'x'), QDateTime()).size(), P::kMaxNameLength);
    // Replacement works per character, not per UTF-8 byte: the two-byte letter and the colon give
    // two underscores, not three.
    EXPECT_EQ(P::downloadStem(QString::fromUtf8("12\xC3\xA9:3"), QDateTime()), "12__3");
}

TEST(PlaybackPictures, GridFillsAndSelects)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    red.save(&b, "JPG");
    const QString base64 = QString::fromLatin1(jpeg.toBase64());
    BvPicPlayBackWidget grid;
    // The spy has to exist before the fill, or an early signal would be missed.
    QSignalSpy decoded(&grid, &BvPicPlayBackWidget::allDecoded);
    QList<QJsonObject> records;
    for (int i = 0; i < 3; ++i)
        records << QJsonObject{{"Image", base64}, {"Channel", i}, {"Time", QJsonArray{24, 3, 5, 7, 8, 9 + i}}};
    grid.AddPlayBackPicWidget(records);
    ASSERT_EQ(grid.tileCount(), 3);
    // Filling the grid selects the first tile. The selection is held by the tile class, not by the
    // grid.
    EXPECT_EQ(BvPlayBackImageWidget::selectedTile(), grid.tile(0));
    // A numeric channel counts from 0 and is shown from 1.
    EXPECT_EQ(grid.tile(0)->channelText(), "[CH1]");
    EXPECT_EQ(grid.tile(2)->timeLabelText(), "2024-03-05 07-08-11");
    // wait() sees only signals emitted after it starts, so the count covers decoding that had
    // already finished.
    ASSERT_TRUE(decoded.wait(5000) || decoded.count() == 1);
    EXPECT_FALSE(grid.tile(1)->shownImage().isNull());
    // Selecting a tile also deselects the previous one, so tile 0 must lose its mark.
    grid.tile(1)->DrawColorRect();
    EXPECT_EQ(BvPlayBackImageWidget::selectedTile(), grid.tile(1));
    EXPECT_FALSE(grid.tile(0)->isShownSelected());
    EXPECT_TRUE(grid.tile(1)->isShownSelected());
    EXPECT_TRUE(grid.styleSheet().contains("BvPlayBackImageWidget {border:2px solid #f5f7f8;}"));
    EXPECT_TRUE(grid.styleSheet().contains("#336ed3"));
    // Check marks are separate from the selection: tiles 0 and 2 are collected although tile 1 is
    // the selected one.
    grid.tile(0)->setChkState(true);
    grid.tile(2)->setChkState(true);
    QList<QJsonObject> checked;
    grid.getSelPlayBackImage(checked);
    EXPECT_EQ(checked.size(), 2);

    // An HTTP-API fill replaces the tiles; an undecodable picture leaves its tile empty.
    grid.AddAPIPlayBackPicWidget({QJsonObject{{"picture", QJsonObject{{"image", "bm90IGEgcGljdHVyZQ=="},
                                                                      {"channel", "CH2"},
                                                                      {"time", "05/03/2024 08:00:05"}}}}});
    ASSERT_EQ(grid.tileCount(), 1);
    // Here channel and time arrive as text, so the channel only gains brackets and the time keeps
    // its own format.
    EXPECT_EQ(grid.tile(0)->channelText(), "[CH2]");
    EXPECT_EQ(grid.tile(0)->timeLabelText(), "05/03/2024 08:00:05");
    grid.AddAPIPlayBackPicWidget({});
    EXPECT_EQ(grid.tileCount(), 0);
    // As the selection is shared by the class, removing the tiles must also reset it, or it would
    // point at a tile that is gone.
    EXPECT_EQ(BvPlayBackImageWidget::selectedTile(), nullptr);
}
