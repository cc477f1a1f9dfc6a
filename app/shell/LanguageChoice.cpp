#include "shell/LanguageChoice.h"

#include "settings/EditionFlags.h"

#include <QFileInfo>

#include <vector>

namespace {

enum class VariantForm {
    CodeWord,      // "/Language/<code>_<word>.xml"
    WordThenChs,   // "/Language/<word>_CHS.xml"
    ChtCom,        // "/Language/CHT_COM_<word>.xml"
    Common,        // "/Language/CHS_COM.xml"
    KeepBasePtg,   // the base file, but the code becomes "PTG"
};

struct Variant
{
    int flag;
    VariantForm form;
};

struct LanguageRow
{
    unsigned int id;
    const char *code;
    const char *baseFile;
    const char *qtFile;
    std::vector<Variant> variants;
};

Variant cw(int flag) { return {flag, VariantForm::CodeWord}; }

const std::vector<LanguageRow> &languageRows()
{
    static const std::vector<LanguageRow> rows = {
        {1, "ENU", "/Language/ENU.xml", "", {cw(15), cw(54), cw(10), cw(77), cw(81), cw(86), cw(88), cw(79), cw(2)}},
        {2, "CHS", "/Language/CHS.xml", "/qt_zh_CN.qm",
         {{32, VariantForm::Common}, cw(33), {44, VariantForm::WordThenChs}, cw(89)}},
        {4, "RUS", "/Language/RUS.xml", "/qt_ru.qm",
         {cw(6), cw(13), cw(22), cw(24), cw(39), cw(41), cw(47), cw(58), cw(59), cw(61), cw(87), cw(88)}},
        {8, "DEU", "/Language/DEU.xml", "/qt_de.qm", {cw(1), cw(29), cw(18), cw(31), cw(41), cw(54), cw(62)}},
        {16, "UKA", "/Language/UKA.xml", "/qt_ru.qm", {cw(13)}},
        {32, "ITA", "/Language/ITA.xml", "/qt_lt.qm", {cw(1), cw(29), cw(54), cw(92)}},
        {64, "ELL", "/Language/ELL.xml", "/qt_lt.qm", {}},
        {128, "PLK", "/Language/PLK.xml", "/qt_pl.qm", {cw(34), cw(25), cw(30)}},
        {256, "FRA", "/Language/FRA.xml", "/qt_fr.qm", {cw(17), cw(1), cw(26), cw(28), cw(29), cw(54)}},
        {512, "ESN", "/Language/SPA.xml", "/qt_sp.qm", {cw(29), cw(92)}},
        {2048, "KOR", "/Language/KOR.xml", "/qt_ko.qm", {cw(20), cw(27), cw(42), cw(93)}},
        {4096, "TUR", "/Language/TUR.xml", "", {cw(43), cw(52), cw(81)}},
        {8192, "PTB", "/Language/PTB.xml", "", {cw(29), {35, VariantForm::KeepBasePtg}}},
        {16384, "PTG", "/Language/PTG.xml", "", {}},
        {32768, "HOL", "/Language/HOL.xml", "", {cw(54)}},
        {65536, "CHT", "/Language/CHT_COM.xml", "", {cw(44), cw(89), {99, VariantForm::ChtCom}}},
        {262144, "BRG", "/Language/BRG.xml", "", {}},
        {524288, "HUN", "/Language/HUN.xml", "", {}},
    };
    return rows;
}

// Japanese ships only as an edition file; the word is that of the edition that ordered it.
const char kJapaneseEditionWord[] = "COM";

QString variantFile(const LanguageRow &row, const Variant &v)
{
    const QString code = QString::fromLatin1(row.code);
    const QString word = Editions::wordForFlag(v.flag);
    switch (v.form) {
    case VariantForm::CodeWord:
        return QStringLiteral("/Language/") + code + QLatin1Char('_') + word + QStringLiteral(".xml");
    case VariantForm::WordThenChs:
        return QStringLiteral("/Language/") + word + QStringLiteral("_CHS.xml");
    case VariantForm::ChtCom:
        return QStringLiteral("/Language/CHT_COM_") + word + QStringLiteral(".xml");
    case VariantForm::Common:
        return QStringLiteral("/Language/CHS_COM.xml");
    case VariantForm::KeepBasePtg:
        return QString::fromLatin1(row.baseFile);
    }
    return QString::fromLatin1(row.baseFile);
}

}  // namespace

LanguageChoice chooseLanguage(unsigned int languageId, const std::function<bool(int)> &isEdition)
{
    LanguageChoice choice;
    if (languageId == 131072u) {
        choice.code = QStringLiteral("JPN");
        choice.file = QStringLiteral("/Language/JPN_") + QLatin1String(kJapaneseEditionWord) + QStringLiteral(".xml");
        choice.baseFile = QStringLiteral("/Language/ENU.xml");
        return choice;
    }
    if (languageId == 1048576u) {
        choice.code = QStringLiteral("ARA");
        choice.file = QStringLiteral("/Language/ARAB_") + Editions::wordForFlag(86) + QStringLiteral(".xml");
        choice.baseFile = QStringLiteral("/Language/ENU.xml");
        return choice;
    }
    for (const LanguageRow &row : languageRows()) {
        if (row.id != languageId)
            continue;
        choice.code = QString::fromLatin1(row.code);
        choice.file = QString::fromLatin1(row.baseFile);
        choice.baseFile = choice.file;
        choice.qtFile = QString::fromLatin1(row.qtFile);
        for (const Variant &v : row.variants) {
            if (!isEdition || !isEdition(v.flag))
                continue;
            choice.file = variantFile(row, v);
            if (v.form == VariantForm::KeepBasePtg)
                choice.code = QStringLiteral("PTG");
            break;
        }
        return choice;
    }
    choice.code = QStringLiteral("ENU");
    choice.file = QStringLiteral("/Language/ENU.xml");
    choice.baseFile = choice.file;
    return choice;
}

QString languageFileToLoad(const QString &runFolder, const LanguageChoice &choice)
{
    const QString chosen = runFolder + choice.file;
    if (QFileInfo::exists(chosen) || choice.baseFile.isEmpty())
        return chosen;
    return runFolder + choice.baseFile;
}
