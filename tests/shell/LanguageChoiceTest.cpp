/*
 * Checks how a language id and a set of edition flags turn into a language code, a text file and a
 * Qt translation file, and which text file is then loaded. The flags reach chooseLanguage through
 * a predicate, so each case decides which ones read as set. The choice holds paths that start
 * below the program folder; languageFileToLoad takes that folder and the choice, and falls back
 * when the chosen file is absent.
 */
#include "settings/EditionFlags.h"
#include "shell/LanguageChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// The id and the set flags go in, and the other three fields are the expected answer. An empty
// qtFile means that no Qt translation file is named.
struct LanguageCase
{
    unsigned int id;
    std::set<int> flags;
    const char *code;
    QString file;
    const char *qtFile;
};

// Builds the usual edition path: code, underscore, the flag's word. Rows whose edition file is
// named in another way spell the path out instead.
QString variant(const char *code, int flag)
{
    return QStringLiteral("/Language/") + QLatin1String(code) + QLatin1Char('_') + Editions::wordForFlag(flag)
           + QStringLiteral(".xml");
}

TEST(LanguageChoice, Table)
{
    // Ids without a language of their own, such as 0 and 1024, give English, and so does 3, the
    // sum of the ids for ENU and CHS. Code and file name need not agree: 512 gives ESN but loads
    // SPA.xml, and 8192 gives PTG with flag 35 alone but PTB once flag 29 is set as well.
    const LanguageCase cases[] = {
        {1, {}, "ENU", "/Language/ENU.xml", ""},
        {4, {}, "RUS", "/Language/RUS.xml", "/qt_ru.qm"},
        {16, {}, "UKA", "/Language/UKA.xml", "/qt_ru.qm"},
        {32, {}, "ITA", "/Language/ITA.xml", "/qt_lt.qm"},
        {64, {}, "ELL", "/Language/ELL.xml", "/qt_lt.qm"},
        {512, {}, "ESN", "/Language/SPA.xml", "/qt_sp.qm"},
        {65536, {}, "CHT", "/Language/CHT_COM.xml", ""},
        {0, {}, "ENU", "/Language/ENU.xml", ""},
        {1024, {}, "ENU", "/Language/ENU.xml", ""},
        {3, {}, "ENU", "/Language/ENU.xml", ""},
        {1, {15}, "ENU", variant("ENU", 15), ""},
        {1, {2, 15}, "ENU", variant("ENU", 15), ""},  // the first flag in the row's order wins
        {1, {2}, "ENU", variant("ENU", 2), ""},
        {8192, {35}, "PTG", "/Language/PTB.xml", ""},
        {8192, {29, 35}, "PTB", variant("PTB", 29), ""},
        {2, {32}, "CHS", "/Language/CHS_COM.xml", "/qt_zh_CN.qm"},
        {2, {44}, "CHS", QStringLiteral("/Language/") + Editions::wordForFlag(44) + QStringLiteral("_CHS.xml"),
         "/qt_zh_CN.qm"},
        {65536, {99}, "CHT", QStringLiteral("/Language/CHT_COM_") + Editions::wordForFlag(99) + QStringLiteral(".xml"),
         ""},
        {512, {92}, "ESN", variant("ESN", 92), "/qt_sp.qm"},
        {1048576, {}, "ARA", QStringLiteral("/Language/ARAB_") + Editions::wordForFlag(86) + QStringLiteral(".xml"),
         ""},
        {4096, {81}, "TUR", variant("TUR", 81), ""},
        {16, {6}, "UKA", "/Language/UKA.xml", "/qt_ru.qm"},  // a flag of another language changes nothing
    };
    for (const LanguageCase &c : cases) {
        const LanguageChoice r = chooseLanguage(c.id, [&c](int f) { return c.flags.count(f) > 0; });
        EXPECT_EQ(r.code, QLatin1String(c.code)) << c.id;
        EXPECT_EQ(r.file, c.file) << c.id;
        EXPECT_EQ(r.qtFile, QLatin1String(c.qtFile)) << c.id;
    }
}

TEST(LanguageChoice, JapaneseAlwaysUsesItsEditionFile)
{
    const LanguageChoice r = chooseLanguage(131072u, [](int) { return true; });
    EXPECT_EQ(r.code, QStringLiteral("JPN"));
    EXPECT_TRUE(r.file.startsWith(QStringLiteral("/Language/JPN_")));
    EXPECT_TRUE(r.qtFile.isEmpty());
}

// An edition whose own texts are not shipped falls back to its language's file, never to no texts.
TEST(LanguageChoice, AMissingEditionFileLoadsTheLanguagesOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Language")));
    QFile enu(dir.path() + QStringLiteral("/Language/ENU.xml"));
    ASSERT_TRUE(enu.open(QIODevice::WriteOnly));
    enu.close();
    // With flag 2 set the choice names an edition file that is not in the folder yet, so the first
    // load must fall back to ENU.xml.
    const LanguageChoice edition = chooseLanguage(1, [](int f) { return f == 2; });
    ASSERT_NE(edition.file, QStringLiteral("/Language/ENU.xml"));
    EXPECT_EQ(languageFileToLoad(dir.path(), edition), dir.path() + QStringLiteral("/Language/ENU.xml"));
    // The file is created empty and is still preferred from then on, so its presence decides and
    // not its content.
    QFile own(dir.path() + edition.file);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    EXPECT_EQ(languageFileToLoad(dir.path(), edition), dir.path() + edition.file);
    // The folder holds no Japanese file at all, so English is the last resort.
    const LanguageChoice japanese = chooseLanguage(131072u, [](int) { return false; });
    EXPECT_EQ(languageFileToLoad(dir.path(), japanese), dir.path() + QStringLiteral("/Language/ENU.xml"));
}

}  // namespace
