// The e-map tables, the schema repair, the catalogue with its channel and map pairs, and the
// map pictures: what is stored, what a removed map leaves behind (nothing), and which pictures
// are refused before they are decoded.
#include "EmapFixture.h"

#include "common/TestSupport.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "emap/Widget_emap_Object.h"
#include "emap/BvEmapTables.h"
#include "emap/EmapPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtEndian>

#include <zlib.h>

namespace {

// Catches the answer events of the posted reads.
class Receiver : public QObject
{
public:
    // Event type and success flag, in order of arrival.
    QList<QPair<int, bool>> answers;

protected:
    // The cast is unchecked, so only QDataBaseEvents may be posted to this object. Posted events
    // arrive when the event loop runs, which is why the tests wait on the answers.
    void customEvent(QEvent *e) override
    {
        auto *a = static_cast<QDataBaseEvent *>(e);
        answers.append({int(e->type()), a->m_ok});
    }
};

// An unsaved hot spot: it names a channel and links to no map. picType and ColorName are left for
// the test to set.
BvEmapObject spot(quint64 map, quint64 channel, double x, double y)
{
    BvEmapObject o;
    o.Type = BvEmapObject::HotSpot;
    o.EmapID = map;
    o.ChannelID = channel;
    o.LinkMapID = 0;
    o.CoordinateX = x;
    o.CoordinateY = y;
    o.Name = QStringLiteral("spot %1").arg(channel);
    return o;
}

// An unsaved hot region, the counterpart of spot(): it links to a map and has no channel, which 0
// stands for.
BvEmapObject region(quint64 map, quint64 link)
{
    BvEmapObject o;
    o.Type = BvEmapObject::HotRegion;
    o.EmapID = map;
    o.LinkMapID = link;
    o.ChannelID = 0;
    o.Name = QStringLiteral("to %1").arg(link);
    o.ColorName = QStringLiteral("green");
    return o;
}

// A PNG that says it is w x h: signature and header chunk only.
QByteArray pngHeader(quint32 w, quint32 h)
{
    // The chunk starts with its type because the PNG checksum covers type and data but not the
    // length field.
    QByteArray chunk("IHDR");
    char dims[8];
    qToBigEndian(w, dims);
    qToBigEndian(h, dims + 4);
    chunk.append(dims, 8);
    // The count is given because the bytes contain zeros, at which a plain C string would end.
    chunk.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    char len[4], crc[4];
    // The length counts the data alone: 4 bytes of width, 4 of height and the 5 above make 13.
    // With a wrong length or checksum a reader could refuse the picture for that and not for its
    // size.
    qToBigEndian(quint32(13), len);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()))), crc);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(len, 4).append(chunk).append(crc, 4);
    return png;
}

}  // namespace

// Writes one map, one hot spot and one hot region, then reads them back twice: directly for one
// map, and through the posted reads used at start-up.
TEST_F(EmapTest, MapsAndObjectsComeBackAsStored)
{
    BvEmap map(QStringLiteral("Lobby"), QStringLiteral("/x/Lobby.png"));
    ASSERT_TRUE(BvEmapTable().addEmapForPath(&map));
    // The insert writes the new row's ID back into the object, and the objects below need it as
    // their EmapID.
    EXPECT_GT(map.ID, 0u);
    map.ZoomRate = 2.5;
    map.CoordinateX = 10.5;
    map.CoordinateY = 20.25;
    map.Width = 84;
    map.Height = 72;
    ASSERT_TRUE(BvEmapTable().modifyEmap(&map));

    BvEmapObject s = spot(map.ID, 1001, 105, 90);
    s.picType = 1;
    s.ColorName = QStringLiteral("red");
    s.Reserve4 = QStringLiteral("yellow");
    BvEmapObject r = region(map.ID, 77);
    ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&s));
    ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&r));
    // Type 2 is neither HotSpot nor HotRegion, so both adding and modifying must answer false.
    BvEmapObject other;
    other.Type = 2;
    EXPECT_FALSE(BvEmapObjectTable().addEmapObject(&other)) << "no statement for a third kind";
    EXPECT_FALSE(BvEmapObjectTable().modifyEmapObject(&other));
    // A hot region keeps no channel and no picture kind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT quote(ChannelID) || quote(picType) FROM TEmapObject WHERE ID = %1").arg(r.ID)),
              QStringLiteral("NULLNULL"));

    QList<BvEmapObject *> read;
    // The objects are allocated for the caller, who deletes them. The checks below rely on the
    // order of storing: the spot first, the region second.
    BvEmapObjectTable().getEmapObjectsByEmapID(map.ID, read);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0]->ChannelID, 1001u);
    EXPECT_EQ(read[0]->LinkMapID, 0u);
    EXPECT_EQ(read[0]->picType, 1);
    EXPECT_EQ(read[0]->Reserve4, QStringLiteral("yellow"));
    EXPECT_DOUBLE_EQ(read[0]->CoordinateX, 105);
    // The column holds NULL, which comes back as 0, so in memory 0 means no channel.
    EXPECT_EQ(read[1]->ChannelID, 0u);
    EXPECT_EQ(read[1]->LinkMapID, 77u);
    EXPECT_EQ(read[1]->picType, 0);
    qDeleteAll(read);

    // The start-up reads: every map, and the hot spots only.
    Receiver to;
    // The posted reads fill these lists through the pointers after the calls have returned. The
    // lists must therefore outlive the reads and are not looked at before both answers are in.
    QList<BvEmap *> allMaps;
    QList<BvEmapObject *> spots;
    BvEmapTable().getEmaps(&allMaps, &to);
    BvEmapObjectTable().getALlEmapObjects(&spots, &to);
    ASSERT_TRUE(bvtest::waitUntil([&] { return to.answers.size() == 2; }, 5000));
    // Type 1049 answers the read of the maps and 1050 that of the objects, in the order they were
    // asked for.
    EXPECT_EQ(to.answers, (QList<QPair<int, bool>>{{1049, true}, {1050, true}}));
    ASSERT_EQ(allMaps.size(), 1);
    EXPECT_EQ(allMaps[0]->Name, QStringLiteral("Lobby"));
    EXPECT_DOUBLE_EQ(allMaps[0]->ZoomRate, 2.5);
    EXPECT_DOUBLE_EQ(allMaps[0]->CoordinateY, 20.25);
    // Two objects are stored, but the region is left out of this read.
    ASSERT_EQ(spots.size(), 1);
    EXPECT_EQ(spots[0]->ChannelID, 1001u);
    qDeleteAll(allMaps);
    qDeleteAll(spots);
    EXPECT_EQ(BvEmapObjectTable().getEmapIdFromChannelID(1001), map.ID);
    // A channel without a spot gives 0, which is no map's ID, as IDs start above 0.
    EXPECT_EQ(BvEmapObjectTable().getEmapIdFromChannelID(5), 0u);
}

// A map is offered unless it is the map itself or one that this map already has a region for.
// Links count in one direction only: c links to a, yet a may still link to c.
TEST_F(EmapTest, LinkableMapsAreTheOthersNotYetLinkedFromThisMap)
{
    BvEmap a(QStringLiteral("a"), QString()), b(QStringLiteral("b"), QString()), c(QStringLiteral("c"), QString());
    for (BvEmap *m : {&a, &b, &c})
        ASSERT_TRUE(BvEmapTable().addEmapForPath(m));
    // The spot's channel number equals c's map ID on purpose. A query that mixed up ChannelID and
    // LinkMapID would wrongly take c off a's list.
    BvEmapObject aToB = region(a.ID, b.ID), cToA = region(c.ID, a.ID), spotOnA = spot(a.ID, c.ID, 1, 1);
    for (BvEmapObject *o : {&aToB, &cToA, &spotOnA})
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(o));
    // With a to b and c to a stored, a is left with c, b with both others because it links to
    // none, and c with b.
    const struct
    {
        BvEmap *map;
        QStringList linkable;
    } cases[] = {{&a, {"c"}}, {&b, {"a", "c"}}, {&c, {"b"}}};
    for (const auto &k : cases) {
        Receiver to;
        QList<BvEmap *> list;
        BvEmapTable().getLinkedEmaps(k.map->ID, &list, &to);
        ASSERT_TRUE(bvtest::waitUntil([&] { return !to.answers.isEmpty(); }, 5000));
        QStringList names;
        for (BvEmap *m : list)
            names << m->Name;
        // Lists are compared, so the order counts too: b's choices must come as a, then c.
        EXPECT_EQ(names, k.linkable) << k.map->Name.toStdString();
        qDeleteAll(list);
    }
}

// Runs the repair twice on a base that lacks TEmap and has a TEmapObject without picType. The
// first run has to add what is missing, the second must leave the data alone.
TEST_F(EmapTest, TheRepairMakesMissingTablesAndGivesAnOldTableItsPicTypeOnce)
{
    // The table of an older base: no picType; a row in it.
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        q.exec(QStringLiteral("DROP TABLE TEmapObject"));
        q.exec(QStringLiteral("DROP TABLE TEmap"));
        q.exec(QStringLiteral("CREATE TABLE TEmapObject (ID INTEGER PRIMARY KEY AUTOINCREMENT, CoordinateX DOUBLE, "
                              "CoordinateY DOUBLE, Type INTEGER, EmapID INTEGER, ChannelID INTEGER, LinkMapID INTEGER, "
                              "Name TEXT, ColorName TEXT, Reserve4 TEXT)"));
        q.exec(QStringLiteral("INSERT INTO TEmapObject (Type, EmapID, ChannelID, Name) VALUES (0, 1, 1001, 'old')"));
    });
    // The query names a column that does not exist yet, so it fails; an empty result would instead
    // mean that the column was there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT picType FROM TEmapObject")), QStringLiteral("<failed>"));
    bvDatabaseSetup::repairBase(&BvEmapObjectTable::repairEmapObjTable);
    // The old row gets a real 0. Had the new column been left NULL, scalar() would give an empty
    // string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT picType FROM TEmapObject")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEmap")), QStringLiteral("0")) << "the missing table is made";
    // Again: nothing changes, the row keeps what it has.
    scalar(QStringLiteral("UPDATE TEmapObject SET picType = 1"));
    // The row now holds 1, not the 0 that the first repair gave it, so a second repair that reset
    // the column would show.
    bvDatabaseSetup::repairBase(&BvEmapObjectTable::repairEmapObjTable);
    EXPECT_EQ(scalar(QStringLiteral("SELECT picType || Name FROM TEmapObject")), QStringLiteral("1old"));
    QList<BvEmapObject *> read;
    BvEmapObjectTable().getEmapObjectsByEmapID(1, read);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->picType, 1);
    qDeleteAll(read);
}

// The file name is built from the map's ID and the typed name goes only into the database, so path
// separators, quotes and great length in a name have no effect on the file.
TEST_F(EmapTest, APictureIsCopiedUnderTheMapsIdWhateverTheNameSays)
{
    const QString names[] = {QStringLiteral("Lobby"), QStringLiteral("../../etc/passwd"), QStringLiteral("a/b"),
                             QStringLiteral("it's \"quoted\"; DROP TABLE TEmap; --"), QString(300, QLatin1Char('n'))};
    for (const QString &name : names) {
        BvEmap *m = addMap(name);
        ASSERT_NE(m, nullptr) << name.toStdString();
        const QFileInfo copy(m->Path);
        // A name such as "../../etc/passwd" used in the path would give the copy another parent
        // folder, and this comparison would fail.
        EXPECT_EQ(copy.absolutePath() + QLatin1Char('/'), QFileInfo(EmapPicture::folder()).absoluteFilePath())
            << "the copy stays in the folder";
        EXPECT_EQ(copy.fileName(), QStringLiteral("emap_%1.png").arg(m->ID));
        EXPECT_TRUE(copy.exists());
        EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM TEmap WHERE ID = %1").arg(m->ID)), name) << "stored as typed";
    }
    EXPECT_EQ(maps->toList().size(), 5);
    // Five rows also show that the DROP TABLE in one of the names was stored as text and not run.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEmap")), QStringLiteral("5"));
    // The duplicate check compares exactly: another case or a trailing space makes a different
    // name.
    EXPECT_TRUE(maps->checkEmapNameDul(QStringLiteral("Lobby")));
    EXPECT_FALSE(maps->checkEmapNameDul(QStringLiteral("lobby")));
    EXPECT_FALSE(maps->checkEmapNameDul(QStringLiteral("Lobby ")));
}

// Each bad picture goes through the loader and then through the catalogue, which must answer with
// the same failure code and leave no map, row or file behind.
TEST_F(EmapTest, CorruptAndOversizedPicturesAreRefusedAndLeaveNothing)
{
    QByteArray good;
    {
        // The inner scope ends the buffer's life before its bytes are used below.
        QBuffer b(&good);
        b.open(QIODevice::WriteOnly);
        QImage(64, 48, QImage::Format_RGB32).save(&b, "PNG");
    }
    // The cases fail at different points. 30000 x 30000 at 4 bytes a pixel would need 3.6 GB; 9000
    // x 10 is only 90000 pixels but has too long a side; the cut file has a whole header, so its
    // fault shows only in decoding.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"30000 x 30000", pngHeader(30000, 30000)},
        {"one side too long", pngHeader(9000, 10)},
        {"cut after the header", good.left(good.size() / 2)},
        {"not a picture", QByteArray("GIF89a not what it seems")},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer b;
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        EXPECT_TRUE(EmapPicture::load(&b).isNull());
        const QString path = dir.filePath(QStringLiteral("bad.png"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes the buffered bytes out, so addEmap() finds the whole file at the path.
        f.close();
        auto *m = new BvEmap(QStringLiteral("bad"), path);
        int failure = 0;
        EXPECT_FALSE(maps->addEmap(m, &failure));
        EXPECT_EQ(failure, 10000);
        // As in addMap(), a refused map is not taken over by the catalogue.
        delete m;
    }
    // Refused from the header alone: the size is known without decoding.
    QBuffer huge;
    huge.setData(pngHeader(30000, 30000));
    huge.open(QIODevice::ReadOnly);
    EXPECT_FALSE(EmapPicture::inspect(&huge).ok);
    EXPECT_TRUE(maps->toList().isEmpty());
    EXPECT_TRUE(bvtest::waitUntil([] { return scalar(QStringLiteral("SELECT COUNT(*) FROM TEmap")) == "0"; }, 5000));
    EXPECT_TRUE(QDir(EmapPicture::folder()).entryList(QDir::Files).isEmpty());
    QBuffer fine(&good);
    fine.open(QIODevice::ReadOnly);
    // The counter-check: the uncut picture loads at its full size, so the refusals above are not a
    // loader that refuses everything.
    EXPECT_EQ(EmapPicture::load(&fine).size(), QSize(64, 48));
}

// Channel 1001 is on A only and 1002 on both maps, so removing A must unmark the first and keep
// the second. B's region leads to A and stays behind as a link without a target.
TEST_F(EmapTest, RemovingAMapTakesItsObjectsPairsAndPictureAndUnmarksChannelsLeftOnNoMap)
{
    BvEmap *a = addMap(QStringLiteral("A"));
    BvEmap *b = addMap(QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    BvEmapObject s1 = spot(a->ID, 1001, 10, 10), s2 = spot(a->ID, 1002, 20, 20), s3 = spot(b->ID, 1002, 30, 30),
                 r = region(b->ID, a->ID);
    for (BvEmapObject *o : {&s1, &s2, &s3, &r})
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(o));
    // The objects above went straight into the table, so the catalogue's own pairs have to be
    // added separately.
    maps->addChannelInEmapPair(1001, a->ID);
    maps->addChannelInEmapPair(1002, a->ID);
    maps->addChannelInEmapPair(1002, b->ID);
    // Both marks are set by hand, so a mark found cleared below was cleared by removeEMap().
    ch(1001)->m_bOnEmap = ch(1002)->m_bOnEmap = true;
    // Copied before the removal, so that the check for the file does not depend on what the
    // removed map still holds.
    const QString picture = a->Path;

    ASSERT_TRUE(maps->removeEMap(a));
    EXPECT_FALSE(maps->removeEMap(a)) << "no longer in the catalogue";
    EXPECT_EQ(maps->toList(), QList<BvEmap *>{b});
    EXPECT_FALSE(ch(1001)->m_bOnEmap);
    EXPECT_TRUE(ch(1002)->m_bOnEmap) << "still on B";
    EXPECT_TRUE(maps->mapsOfChannel(1001).isEmpty());
    EXPECT_EQ(maps->mapsOfChannel(1002), QList<quint64>{b->ID});
    EXPECT_FALSE(QFileInfo::exists(picture));
    EXPECT_TRUE(QFileInfo::exists(b->Path));
    // The rows may go after removeEMap() has returned, so the count is polled before the remaining
    // tables are checked.
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM TEmapObject WHERE EmapID = %1").arg(a->ID)) == "0"; }, 5000));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEmap WHERE ID = %1").arg(a->ID)), QStringLiteral("0"));
    // The two left are the spot of 1002 on B and B's region to A.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEmapObject")), QStringLiteral("2")) << "B's objects stay";
    EXPECT_EQ(maps->getEmapForID(a->ID), nullptr) << "B's hot region opens nothing now";
    // Removal takes the map out of the catalogue but does not delete it, so the test does. This
    // comes last because a->ID is used up to here.
    delete a;
}

TEST_F(EmapTest, ChannelAndMapPairs)
{
    // Steps on one channel: (map to add, or remove with that map) and what remove answers.
    struct Step
    {
        bool add;
        quint64 map;
        // What removeChannelInEmapPair() must return; not looked at in steps that add.
        bool onNoMap;
        QList<quint64> after;
    };
    // The steps build on each other, so their order matters. Pairs are counted, not merged: 3
    // added twice needs two removals, and only the second answers true. Removing 9, which is not
    // there, changes nothing. A removal from an empty list answers true, while kAllMaps empties
    // the list and answers false.
    const Step steps[] = {
        {true, 3, false, {3}},     {true, 3, false, {3, 3}},   {true, 5, false, {3, 3, 5}},
        {false, 5, false, {3, 3}}, {false, 9, false, {3, 3}},  {false, 3, false, {3}},
        {false, 3, true, {}},      {false, 3, true, {}},       {true, 7, false, {7}},
        {false, BvEMapsModel::kAllMaps, false, {}},
    };
    for (const Step &s : steps) {
        if (s.add) {
            maps->addChannelInEmapPair(1001, s.map);
        } else {
            EXPECT_EQ(maps->removeChannelInEmapPair(1001, s.map), s.onNoMap) << s.map;
        }
        EXPECT_EQ(maps->mapsOfChannel(1001), s.after) << s.map;
    }
    // The current map decides whether a channel may be dragged onto it; IDs keep all 64 bits.
    const quint64 big = 0x100000007ull;
    // 0x100000007 has 7 as its low 32 bits, so a key cut to 32 bits would make this channel and
    // channel 7 the same.
    maps->addChannelInEmapPair(big, 7);
    maps->curEmapID = 7;
    EXPECT_TRUE(maps->isExistCurChannel(big));
    EXPECT_FALSE(maps->isExistCurChannel(7)) << "no sharing of the low 32 bits";
    maps->curEmapID = 8;
    EXPECT_FALSE(maps->isExistCurChannel(big));
    EXPECT_FALSE(maps->isExistCurChannel(12345));
}

// The rows are written past the catalogue, as if left by an earlier run. init() posts the two
// reads, createList() takes over the maps and initChMap() pairs and marks the channels, in that
// order.
TEST_F(EmapTest, TheStartUpLoadFillsTheCatalogueAndMarksPlacedChannels)
{
    BvEmap m(QStringLiteral("Hall"), QString());
    ASSERT_TRUE(BvEmapTable().addEmapForPath(&m));
    // The region leads to map 99, which does not exist; the load has to cope with that and mark no
    // channel for it.
    BvEmapObject s1 = spot(m.ID, 1001, 1, 1), s2 = spot(m.ID, 2003, 2, 2), r = region(m.ID, 99);
    for (BvEmapObject *o : {&s1, &s2, &r})
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(o));
    Receiver to;
    maps->init(&to);
    // Both answers must be in before createList(), since until then the lists being read may be
    // incomplete.
    ASSERT_TRUE(bvtest::waitUntil([&] { return to.answers.size() == 2; }, 5000));
    maps->createList();
    maps->initChMap();
    ASSERT_EQ(maps->toList().size(), 1);
    EXPECT_EQ(maps->toList()[0]->Name, QStringLiteral("Hall"));
    EXPECT_TRUE(ch(1001)->m_bOnEmap);
    EXPECT_TRUE(ch(2003)->m_bOnEmap);
    EXPECT_FALSE(ch(1002)->m_bOnEmap);
    EXPECT_EQ(maps->mapsOfChannel(2003), QList<quint64>{m.ID});

    // A base that cannot be read still answers, so the start-up goes on.
    bvDatabaseSetup::releaseAll();
    // A second catalogue, so that nothing loaded above can hide the failed read.
    BvEMapsModel empty;
    Receiver late;
    empty.init(&late);
    ASSERT_TRUE(bvtest::waitUntil([&] { return late.answers.size() == 2; }, 5000));
    // The same two events in the same order, with the flag false: whoever counts two answers is
    // not left waiting.
    EXPECT_EQ(late.answers, (QList<QPair<int, bool>>{{1049, false}, {1050, false}}));
}

// One deletion in the tree must reach three places: the open editor, the catalogue's pairs and the
// stored objects. Channel 1002 shows that the neighbours are left alone.
TEST_F(EmapTest, AChannelDeletedFromTheTreeLeavesEveryMap)
{
    BvEmap *a = addMap(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    BvEmapObject s1 = spot(a->ID, 1001, 10, 10), s2 = spot(a->ID, 1002, 20, 20);
    for (BvEmapObject *o : {&s1, &s2})
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(o));
    maps->addChannelInEmapPair(1001, a->ID);
    maps->addChannelInEmapPair(1002, a->ID);
    // The editor is opened before the deletion, so it has to drop a spot that it already shows.
    BvEditEmapWidget open;
    open.resize(840, 720);
    open.init(a, 840, 720);
    ASSERT_EQ(open.objectWidgets().size(), 2);
    model->delChannel(1001);
    ASSERT_EQ(open.objectWidgets().size(), 1) << "the open map drops the spot at once";
    EXPECT_EQ(open.objectWidgets()[0]->getEmapObject()->ChannelID, 1002u);
    // The editor's spot is checked without waiting, but the stored row may go later, so it is
    // polled.
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM TEmapObject WHERE ChannelID = 1001")) == "0"; }, 5000));
    EXPECT_TRUE(maps->mapsOfChannel(1001).isEmpty());
    EXPECT_EQ(maps->mapsOfChannel(1002), QList<quint64>{a->ID});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEmapObject")), QStringLiteral("1"));
}
