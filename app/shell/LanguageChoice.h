#pragma once
// Which UI language file and which Qt translation start-up loads, from the language setting
// and the edition flags.
#include <QString>

#include <functional>

struct LanguageChoice
{
    QString code;    // stored as the current language code
    QString file;    // below the executable folder, begins with "/Language/"
    QString qtFile;  // Qt's own translation below the executable folder; empty: none
    QString baseFile;  // the language's own file, for an edition whose file is not shipped
};

// isEdition(n) answers whether edition flag n is set.
LanguageChoice chooseLanguage(unsigned int languageId, const std::function<bool(int)> &isEdition);

// The path start-up loads: the chosen file, or the language's own file when the chosen one is not
// in the folder (an edition's texts missing would otherwise leave every text of the client blank).
QString languageFileToLoad(const QString &runFolder, const LanguageChoice &choice);
