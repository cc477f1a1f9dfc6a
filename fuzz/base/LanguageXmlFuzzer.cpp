// Arbitrary bytes as a language file: read into the text table, then looked up.
#include "base/XmlLanguage.h"

#include "common/QtFileFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = bvfuzz::inputAsFile(QStringLiteral("English.xml"), data, size);
    CXmlLanguage table;
    table.ReadXml(path);
    for (int id : {-1, 0, 1, table.count - 1, table.count, 1 << 30})
        (void)table.LoadStringFromID(id).size();
    return 0;
}
