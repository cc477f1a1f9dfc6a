#pragma once
// A text table whose entry n reads "T<n>", so tests see which text a toast or tool tip took.
#include "base/XmlLanguage.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

class NumberedTexts
{
public:
    // `count` entries: 0 to count - 1.
    explicit NumberedTexts(int count = 2100)
    {
        QFile f(m_dir.filePath(QStringLiteral("texts.xml")));
        if (!f.open(QIODevice::WriteOnly))
            return;
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
        for (int i = 0; i < count; ++i)
            xml += "<string>T" + QByteArray::number(i) + "</string>";
        xml += "</root>";
        f.write(xml);
        f.close();
        InitXmlLanguage(f.fileName());
    }
    ~NumberedTexts() { UnInitXmlLanguage(); }
    static QString text(int id) { return QStringLiteral("T%1").arg(id); }

private:
    QTemporaryDir m_dir;
};
