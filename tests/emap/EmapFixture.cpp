/*
 * Builds and takes down the world of an e-map test: a tree, an opened database, an empty picture
 * folder and the map catalogue. SetUp() opens the database before the repair that works on it and
 * creates the catalogue last; TearDown() drops the catalogue first, while the tree model and
 * database still stand.
 */
#include "EmapFixture.h"

#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/EmapPicture.h"
#include "tree/bvTreeServices.h"

#include <QDir>
#include <QSqlQuery>

void EmapTest::SetUp()
{
    // A settings file of this process's own, so that its E-Map folder is no other test's.
    bvtest::processSettingsFolder();
    TreeTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    bvDatabasePaths p;
    p.dataFolder = dir.filePath(QStringLiteral("data"));
    p.runFolder = bvtest::runDir();
    p.dbFolder = dir.filePath(QStringLiteral("sqldatabase"));
    QString error;
    ASSERT_TRUE(bvDatabaseSetup::openMain(p, &error)) << error.toStdString();
    bvDatabaseSetup::repairBase(&BvEmapObjectTable::repairEmapObjTable);
    buildStandard();
    bvTreeServices::setTreeModel(model.get());
    QDir(EmapPicture::folder()).removeRecursively();
    maps = std::make_unique<BvEMapsModel>();
}

void EmapTest::TearDown()
{
    maps.reset();
    bvTreeServices::setTreeModel(nullptr);
    QDir(EmapPicture::folder()).removeRecursively();
    bvDatabaseSetup::releaseAll();
    TreeTest::TearDown();
}

QString EmapTest::picture(const QString &name, int w, int h, const char *format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

BvEmap *EmapTest::addMap(const QString &name, int w, int h)
{
    // The counter runs on across tests, so two maps of the same name still get separate source
    // pictures.
    static int n = 0;
    auto *m = new BvEmap(name, picture(QStringLiteral("source%1.png").arg(++n), w, h));
    int failure = 0;
    // A refused map still belongs to the caller, so it is deleted here; nullptr tells the test to
    // stop.
    if (!maps->addEmap(m, &failure)) {
        ADD_FAILURE() << "map not added: " << failure;
        delete m;
        return nullptr;
    }
    return m;
}

QString EmapTest::scalar(const QString &sql)
{
    // Three results can be told apart: "<failed>" for a statement that did not run, an empty
    // string for no row or NULL, otherwise the first column as text.
    QString out = QStringLiteral("<failed>");
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(sql))
            out = q.next() ? q.value(0).toString() : QString();
    });
    return out;
}
