#include "XmlLanguage.h"

#include <QFile>
#include <QXmlStreamReader>

#include <memory>

namespace {
// Written only during start-up on the GUI thread; read-only afterwards.
std::unique_ptr<CXmlLanguage> g_language;
}  // namespace

void CXmlLanguage::ReadXml(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("string")) {
            // A child element or a break in the file ends the reading here; the text read up
            // to that point still takes this element's id.
            strings.append(reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        }
    }
    count = strings.size();
}

QString CXmlLanguage::LoadStringFromID(int index) const
{
    if (index < 0 || index >= count)
        return QString();
    return strings.at(index);
}

void InitXmlLanguage(const QString &filePath)
{
    auto table = std::make_unique<CXmlLanguage>();
    table->ReadXml(filePath);
    g_language = std::move(table);
}

void UnInitXmlLanguage() { g_language.reset(); }

QString LoadStringFromID(int id)
{
    return g_language ? g_language->LoadStringFromID(id) : QString();
}
