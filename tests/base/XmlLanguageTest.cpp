#include "base/XmlLanguage.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name) { return bvtest::fixturePath(QString("language/") + name); }

TEST(XmlLanguage, CountsStringElementsInDocumentOrderAcrossParents)
{
    InitXmlLanguage(fixture("three-strings-under-different-parents.xml"));
    EXPECT_EQ(LoadStringFromID(0), "A");
    EXPECT_EQ(LoadStringFromID(1), "");
    EXPECT_EQ(LoadStringFromID(2), "C");
    EXPECT_EQ(LoadStringFromID(3), "");
    EXPECT_EQ(LoadStringFromID(-1), "");
    UnInitXmlLanguage();
    EXPECT_EQ(LoadStringFromID(0), "");
}

// Reading ends at the error; the element it broke into keeps its id with the text read up to
// there, and every later id is empty.
TEST(XmlLanguage, KeepsTextsReadBeforeAnError)
{
    CXmlLanguage broken;
    broken.ReadXml(fixture("breaks-off-in-the-middle.xml"));
    EXPECT_EQ(broken.count, 3) << "the element cut off takes its id";
    EXPECT_EQ(broken.LoadStringFromID(1), "B");
    EXPECT_EQ(broken.LoadStringFromID(3), "");

    CXmlLanguage child;
    child.ReadXml(fixture("string-with-child-element.xml"));
    EXPECT_EQ(child.count, 2);
    EXPECT_EQ(child.LoadStringFromID(0), "A");
    EXPECT_EQ(child.LoadStringFromID(1), "B");
    EXPECT_EQ(child.LoadStringFromID(2), "") << "the text after the child element is not read";
}

TEST(XmlLanguage, MissingFileGivesEmptyTexts)
{
    InitXmlLanguage(fixture("no-such-file.xml"));
    EXPECT_EQ(LoadStringFromID(0), "");
    UnInitXmlLanguage();
}

TEST(XmlLanguage, ReadsTheGeneratedEnglishFile)
{
    CXmlLanguage en;
    en.ReadXml(bvtest::runDir() + "/Language/ENU.xml");
    EXPECT_GT(en.count, 1);
}

}  // namespace
