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
};

// isEdition(n) answers whether edition flag n is set.
LanguageChoice chooseLanguage(unsigned int languageId, const std::function<bool(int)> &isEdition);
