/*
 * Passes small tab-separated tables to the language file generator and checks the XML or the error
 * it returns; one test runs the command-line tool instead, and another reads the English file in
 * the run folder. XML is reduced to its list of string texts, where a text's position stands for
 * its id.
 */
#include "TextTable.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Empty elements yield empty entries, so later texts keep their positions. Malformed XML marks the
// calling test failed but still returns the texts read so far.
QStringList strings(const std::string &xml)
{
    QStringList out;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("string"))
            out << r.readElementText();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

TEST(TextGen, WritesIdsInOrderAndFillsGaps)
{
    const auto r = textgen::buildLanguageXml("id\twords\n3\tThree\n0\tZero\n\n# note\n5\t\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Ids 0, 3 and 5 give six entries: 1, 2 and 4 are gaps, while 5 is present with an empty text.
    EXPECT_EQ(strings(r.xml), (QStringList{"Zero", "", "", "Three", "", ""}));
}

TEST(TextGen, EscapesMarkupAndKeepsUnicode)
{
    // The doubled backslash puts a backslash and an n into the table; the expected text has a real
    // line break there.
    const auto r = textgen::buildLanguageXml("0\tA & B < C > D\n1\tKamera \xc3\xa9\\nzwei\n");
    ASSERT_TRUE(r.ok) << r.error;
    const QStringList s = strings(r.xml);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0], "A & B < C > D");
    EXPECT_EQ(s[1], QString::fromUtf8("Kamera \xc3\xa9\nzwei"));
}

struct BadTable {
    const char *tsv;
    const char *expect;
};

TEST(TextGen, RefusesBadTables)
{
    const BadTable cases[] = {
        {"0\tA\n0\tB\n", "line 2: duplicate text id 0"},
        {"0\tA\nx\tB\n", "line 2: text id 'x' is not"},
        {"-1\tA\n", "line 1: text id '-1'"},
        {"7\n", "line 1: expected"},
        {"7\tA\tB\n", "line 1: more than two fields"},
        {"7\tA\\q\n", "line 1: bad escape"},
    };
    for (const auto &c : cases) {
        const auto r = textgen::buildLanguageXml(c.tsv);
        EXPECT_FALSE(r.ok) << c.tsv;
        // Searching backwards from position 0 can match only at the start, so the expected text
        // must be a prefix of the error.
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << r.error << " for " << c.tsv;
    }
}

TEST(TextGen, ToolFailsTheBuildOnADuplicateAndLeavesNoFile)
{
    QTemporaryDir dir;
    QFile tsv(dir.filePath("X.tsv"));
    ASSERT_TRUE(tsv.open(QIODevice::WriteOnly));
    tsv.write("1\tone\n1\tagain\n");
    // Closing flushes the buffered rows before the tool opens the file.
    tsv.close();
    QProcess p;
    p.start(bvtest::toolsDir() + "/bv-textgen", {tsv.fileName(), dir.filePath("X.xml")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("duplicate text id 1"));
    EXPECT_FALSE(QFile::exists(dir.filePath("X.xml")));
}

TEST(TextGen, RunFolderHasTheEnglishFile)
{
    QFile f(bvtest::runDir() + "/Language/ENU.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList s = strings(f.readAll().toStdString());
    ASSERT_GT(s.size(), 1);
    EXPECT_FALSE(s[0].isEmpty());
}

}  // namespace
