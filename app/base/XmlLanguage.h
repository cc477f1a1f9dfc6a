#pragma once
// The UI text table: every visible text is a number looked up in the language file that
// start-up loads once.
#include <QString>
#include <QStringList>

class CXmlLanguage
{
public:
    // Appends the texts of the file (every "string" element, in document order), then sets
    // count. Stops at the first XML error, keeping what was read before it (also the text of
    // the element the error broke into).
    void ReadXml(const QString &filePath);
    QString LoadStringFromID(int index) const;

    int count = 0;
    QStringList strings;
};

// Creates the process-wide table from the file (a second call replaces it).
void InitXmlLanguage(const QString &filePath);
void UnInitXmlLanguage();
// The text with that id; an empty text for an unknown id or before the table exists.
QString LoadStringFromID(int id);
