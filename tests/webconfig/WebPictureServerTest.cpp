// The picture server over real loopback sockets: request lines, the multipart stream as an
// outside reader (ffmpeg) reads it, and a client that stops reading.
#include "webconfig/PictureTurns.h"
#include "webconfig/bvWebServer.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>

#include <vector>

namespace {

// Returns a finished PNG of one colour, which compresses to very little. With noise each pixel is
// random, so that the picture stays large after compression too; the test of the stalled reader
// depends on that.
QByteArray png(int w, int h, bool noise = false)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    if (noise)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, QRandomGenerator::global()->generate());
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Builds a request that the given server accepts, because it carries that server's own key. The
// size text is replaceable so that a test can vary it alone. The empty line at the end closes the
// HTTP head.
QByteArray request(const bvWebServer &server, const char *size = "w=300,h=250")
{
    return "GET /action?ch=0,streamType=1," + QByteArray(size) + ",t=2,key=" + server.key() + ",end HTTP/1.1\r\n\r\n";
}

}  // namespace

TEST(WebPictureServer, RequestLines)
{
    // The expected fields are zero for an invalid line, so a refused request must not leave
    // half-read numbers behind.
    struct Case { const char *line; bool valid; int ch, type, w, h; };
    // The closing "end" part is required, and so is the path "/action". A line with fewer than
    // four parts is valid but its numbers stay 0. In the fifth row "x" reads as 0, "3=4" as 3 and
    // a bare "h" as 0, so bad values do not make the line invalid.
    const Case cases[] = {
        {"GET /action?ch=1,streamType=2,w=300,h=250,t=1734600000000,end HTTP/1.1", true, 1, 2, 300, 250},
        {"GET /action?ch=3,streamType=1,end HTTP/1.1", true, 0, 0, 0, 0},  // fewer than four parts
        {"GET /action?ch=1,streamType=1,w=300,h=250 HTTP/1.1", false, 0, 0, 0, 0},
        {"GET /other?ch=1,streamType=1,w=300,h=250,end HTTP/1.1", false, 0, 0, 0, 0},
        {"GET /action?ch=x,streamType=1,w=3=4,h,end HTTP/1.1", true, 0, 1, 3, 0},
        {"GET /action?ch=2,streamType=0,w=1,h=2,t=9,key=abc,end HTTP/1.1", true, 2, 0, 1, 2},
    };
    for (const Case &c : cases) {
        const bvWebServer::Request r = bvWebServer::parseRequestLine(c.line);
        EXPECT_EQ(r.valid, c.valid) << c.line;
        EXPECT_EQ(r.channel, c.ch) << c.line;
        EXPECT_EQ(r.streamType, c.type) << c.line;
        EXPECT_EQ(r.width, c.w) << c.line;
        EXPECT_EQ(r.height, c.h) << c.line;
    }
    // The key is also found when no protocol text follows the request.
    EXPECT_EQ(bvWebServer::parseRequestLine("GET /action?ch=2,streamType=0,w=1,h=2,t=9,key=abc,end").key, "abc");
}

TEST(WebPictureServer, StreamOfPartsReadByAnOutsideReader)
{
    bvWebServer server;
    ASSERT_GT(server.port(), 0);
    // One picture is larger than the requested 300 by 250 and one is smaller, and they alternate,
    // so the reader meets parts of differing size in one stream.
    const QByteArray big = png(1920, 1080), small = png(200, 150);
    int served = 0;
    // The handler plays the window's part: the server announces an accepted request, and the
    // receiver answers with the head and then the pictures. The head goes first, since ffmpeg
    // would not recognise a part sent before it.
    QObject::connect(&server, &bvWebServer::startStream, [&](int ch, int type) {
        EXPECT_EQ(ch, 1);
        EXPECT_EQ(type, 2);
        server.sendHttpHeader();
        for (int i = 0; i < 3; ++i)
            server.onPictur(reinterpret_cast<const uchar *>((i % 2 ? small : big).constData()), (i % 2 ? small : big).size());
        // Counted right after the three calls, so 3 means that no picture was skipped for a slow
        // reader.
        served = server.partsWritten();
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/action?ch=1,streamType=2,w=300,h=250,t=5,key=%2,end")
                            .arg(server.port())
                            .arg(QString::fromLatin1(server.key()));
    // The frame limit lets ffmpeg end by itself although the server keeps the stream open.
    // framemd5 prints one line for each decoded frame, starting with the stream index 0, so
    // counting "\n0," counts frames.
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-f", "mpjpeg", "-i", url, "-frames:v", "3",
                                        "-f", "framemd5", "-"});
    // Both waits poll instead of blocking in waitForFinished, because this thread must go on
    // handling the server's socket events while ffmpeg reads.
    ASSERT_TRUE(bvtest::waitUntil([&] { return served == 3; }, 20000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return ff.state() == QProcess::NotRunning; }, 20000));
    const QByteArray out = ff.readAllStandardOutput();
    EXPECT_EQ(out.count("\n0,"), 3) << out.toStdString() << ff.readAllStandardError().toStdString();
    EXPECT_EQ(server.requestedWidth(), 300);
    EXPECT_EQ(server.requestedHeight(), 250);
}

TEST(WebPictureServer, PartsSizesNewestClientAndStalledReader)
{
    bvWebServer server;
    QSignalSpy asked(&server, &bvWebServer::startStream);
    QTcpSocket a, b;
    a.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(a.waitForConnected(5000));
    a.write(request(server));
    // The first client must be settled before the second connects; otherwise it would be open
    // which of the two is the older.
    ASSERT_TRUE(bvtest::waitUntil([&] { return server.hasClient(); }, 5000));
    b.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(b.waitForConnected(5000));
    b.write(request(server));
    // The newest connection with the key is the client; the older one is closed.
    ASSERT_TRUE(bvtest::waitUntil([&] { return a.state() != QAbstractSocket::ConnectedState; }, 5000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return asked.count() >= 2; }, 5000));
    EXPECT_EQ(asked.count(), 2);
    // The head is sent for the current client, which by now is the second socket.
    server.sendHttpHeader();
    const QByteArray pic = png(640, 480);
    server.onPictur(reinterpret_cast<const uchar *>(pic.constData()), pic.size());
    QByteArray got;
    ASSERT_TRUE(bvtest::waitUntil([&] { got += b.readAll(); return got.endsWith("\r\n") && got.contains("Content-Length"); }, 5000));
    EXPECT_FALSE(got.contains("Access-Control-Allow-Origin")) << "no other origin may read the pictures";
    // 16 is the length of "Content-Length: ". The number runs to the line's end, and the picture
    // starts after the empty line that follows. After the picture comes one line break, hence the
    // 2 taken off the size.
    const int at = got.indexOf("Content-Length: ") + 16;
    const int len = got.mid(at, got.indexOf("\r\n", at) - at).toInt();
    const int body = got.indexOf("\r\n\r\n", at) + 4;
    EXPECT_EQ(got.size() - body - 2, len) << "Content-Length is the JPEG's size";
    // A 640 by 480 picture arrives as 300 by 250: both sides follow the request, and the
    // proportions are not kept.
    EXPECT_TRUE(QImage::fromData(got.mid(body, len), "JPEG").size() == QSize(300, 250));

    // A reader that stops: beyond 2 MiB unread, pictures are skipped rather than queued.
    const QByteArray noisy = png(352, 288, true);
    // The second socket is not read during this loop. It stops at the first skipped picture, and
    // the limit of 200 ends it when none is skipped.
    for (int i = 0; i < 200 && server.partsSkipped() == 0; ++i)
        server.onPictur(reinterpret_cast<const uchar *>(noisy.constData()), noisy.size());
    EXPECT_GT(server.partsSkipped(), 0);
}

// Another local program knows the port but not the window's key; nor may the page ask for a
// picture larger than any device sends.
TEST(WebPictureServer, RequestsWithoutTheKeyOrBeyondTheSizeAreRefused)
{
    bvWebServer server;
    QSignalSpy asked(&server, &bvWebServer::startStream);
    QTcpSocket page;
    page.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(page.waitForConnected(5000));
    // This stream is running before the bad requests arrive, so the test can show that they do not
    // take it over the way a newer valid client would.
    page.write(request(server));
    ASSERT_TRUE(bvtest::waitUntil([&] { return asked.count() == 1; }, 5000));
    server.sendHttpHeader();

    const QByteArray wrongKey = "GET /action?ch=5,streamType=1,w=300,h=250,t=1,key=" + QByteArray(server.key().size(), '0') + ",end HTTP/1.1\r\n\r\n";
    // The lines are: no key, another key of the right length, two large sides (100,000,000
    // pixels), and a narrow picture of enormous height (530,000,000 pixels). The last one needs a
    // limit that looks at more than the width.
    const QByteArray lines[] = {
        "GET /action?ch=5,streamType=1,w=300,h=250,t=1,end HTTP/1.1\r\n\r\n",
        wrongKey,
        request(server, "w=10000,h=10000"),
        request(server, "w=100,h=5300000"),
    };
    int refused = 0;
    for (const QByteArray &line : lines) {
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(other.waitForConnected(5000));
        other.write(line);
        QByteArray answer;
        // Either end is accepted here: a complete answer head or a closed connection. The check
        // after it still demands the 403.
        ASSERT_TRUE(bvtest::waitUntil([&] {
            answer += other.readAll();
            return other.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n");
        }, 5000)) << line.constData();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 403")) << line.constData();
        // The counter must rise by exactly one for each line, so a request is not counted twice
        // when it is both answered and closed.
        EXPECT_EQ(server.refused(), ++refused);
    }
    EXPECT_EQ(asked.count(), 1) << "no refused request reaches the window";
    EXPECT_TRUE(server.hasClient() && server.headerSent()) << "the page keeps its stream";
    EXPECT_EQ(page.state(), QAbstractSocket::ConnectedState);

    // A page that asks a side larger than the picture gets the picture's own.
    QTcpSocket tall;
    tall.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(tall.waitForConnected(5000));
    // 300 by 5000 is within the size limit and is served, not refused. Each side is then held to
    // the source: 640 by 480 gives the smaller of 300 and 640, and of 5000 and 480, so 300 by 480.
    tall.write(request(server, "w=300,h=5000"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return asked.count() == 2; }, 5000));
    server.sendHttpHeader();
    const QByteArray pic = png(640, 480);
    server.onPictur(reinterpret_cast<const uchar *>(pic.constData()), pic.size());
    QByteArray got;
    ASSERT_TRUE(bvtest::waitUntil([&] { got += tall.readAll(); return got.endsWith("\r\n") && got.contains("Content-Length"); }, 5000));
    const int at = got.indexOf("Content-Length: ") + 16;
    const int len = got.mid(at, got.indexOf("\r\n", at) - at).toInt();
    const int body = got.indexOf("\r\n\r\n", at) + 4;
    EXPECT_EQ(QImage::fromData(got.mid(body, len), "JPEG").size(), QSize(300, 480));
}

// The picture pace taken in turns, on an injected clock: streams of any rates share it evenly,
// a stream that stalls loses its turn after one further gap, and one that leaves frees it.
namespace {

// One row of the table. everyMs and least run in parallel, with one entry for each stream.
struct TurnRow
{
    const char *name;
    std::vector<int> everyMs;  // each stream's picture interval (0: sends nothing)
    int leaveAtMs;             // stream 0 leaves then (-1: never)
    std::vector<int> least;    // each stream's least share of the pictures, in percent
};

}  // namespace

TEST(PictureTurnsTable, StreamsShareThePaceInTurns)
{
    // The shares leave some slack. In the last row stream 0 leaves after half of the 20,000 ms:
    // equal turns before and none after give it about a quarter and the other three quarters,
    // tested as 20 and 70. In the third row the fast camera must wait for the slow one instead of
    // taking the gaps.
    const TurnRow rows[] = {
        {"one stream takes every gap", {40}, -1, {100}},
        {"equal rates share evenly", {40, 40}, -1, {45, 45}},
        {"a fast and a slow camera", {10, 190}, -1, {40, 40}},
        {"three windows", {40, 33, 67}, -1, {28, 28, 28}},
        {"a stalled stream loses its turns", {40, 0}, -1, {100, 0}},
        {"a stream that leaves frees the pace", {40, 40}, 10000, {20, 70}},
    };
    constexpr qint64 kGap = 201;
    for (const TurnRow &row : rows) {
        SCOPED_TRACE(row.name);
        PictureTurns turns(kGap);
        const size_t n = row.everyMs.size();
        // Stream numbers start at 1 while the vectors start at 0, so leave(1) below removes stream
        // 0 of the row.
        for (size_t s = 0; s < n; ++s)
            turns.join(quintptr(s + 1), 0);
        std::vector<int> taken(n, 0);
        int total = 0;
        // Time is only a number passed in, so 20 seconds of streams run without waiting and give
        // the same result on each run.
        for (qint64 t = 1; t <= 20000; ++t) {
            if (t == row.leaveAtMs)
                turns.leave(1);
            for (size_t s = 0; s < n; ++s) {
                const int every = row.everyMs[s];
                // A stream offers a picture at the multiples of its interval. One that has left
                // must not offer again, or it would claim a turn without having joined.
                if (every == 0 || t % every != 0 || (s == 0 && row.leaveAtMs >= 0 && t >= row.leaveAtMs))
                    continue;
                if (turns.take(quintptr(s + 1), t)) {
                    ++taken[s];
                    ++total;
                }
            }
        }
        // The pace holds: never more than one picture a gap.
        EXPECT_LE(total, 20000 / kGap + 1);
        // The lower bound allows for up to 200 ms of waiting after each gap: 20000 / 401 is 49,
        // less 1. The upper bound is 20000 / 201, which is 99, plus 1.
        EXPECT_GE(total, 20000 / (kGap + 200) - 1);
        // The share is compared by multiplying, which avoids a rounded division: 41 of 90 pictures
        // against 45 percent is 4100 against 4050, and passes.
        for (size_t s = 0; s < n; ++s)
            EXPECT_GE(taken[s] * 100, row.least[s] * total) << "stream " << s << ": " << taken[s] << " of " << total;
        turns.leave(quintptr(42));  // not a stream: nothing changes
    }
}
