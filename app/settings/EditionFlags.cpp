#include "settings/EditionFlags.h"

namespace {

// Neutral edition words: the default "brevanto" sets nothing; every other edition sets its own
// flag, one sets two (36 and 40), and the ones marked true also set the fish-eye flag.
const EditionEntry kEditions[] = {
    {"brevanto", 0, 0, false},
    {"oem01", 1, 0, true},
    {"TARVO", 2, 0, false},
    {"oem03", 3, 0, false},
    {"oem05", 5, 0, false},
    {"oem06", 6, 0, true},
    {"NORMAL", 7, 0, true},
    {"oem09", 9, 0, false},
    {"oem10", 10, 0, false},
    {"oem11", 11, 0, false},
    {"oem12", 12, 0, false},
    {"oem13", 13, 0, true},
    {"oem14", 14, 0, false},
    {"oem15", 15, 0, false},
    {"oem16", 16, 0, false},
    {"oem17", 17, 0, false},
    {"oem18", 18, 0, false},
    {"oem19", 19, 0, true},
    {"oem20", 20, 0, false},
    {"oem21", 21, 0, false},
    {"oem22", 22, 0, true},
    {"oem23", 23, 0, false},
    {"oem24", 24, 0, false},
    {"oem25", 25, 0, false},
    {"oem26", 26, 0, false},
    {"oem27", 27, 0, false},
    {"oem28", 28, 0, true},
    {"oem29", 29, 0, false},
    {"oem30", 30, 0, false},
    {"oem31", 31, 0, false},
    {"oem32", 32, 0, false},
    {"oem33", 33, 0, false},
    {"oem34", 34, 0, true},
    {"oem35", 35, 0, false},
    {"oem36", 36, 40, true},
    {"oem37", 37, 0, false},
    {"oem38", 38, 0, false},
    {"oem39", 39, 0, false},
    {"oem41", 41, 0, true},
    {"oem42", 42, 0, false},
    {"oem43", 43, 0, false},
    {"oem44", 44, 0, false},
    {"oem45", 45, 0, true},
    {"oem46", 46, 0, false},
    {"oem47", 47, 0, true},
    {"oem48", 48, 0, false},
    {"oem49", 49, 0, false},
    {"oem50", 50, 0, false},
    {"oem51", 51, 0, false},
    {"oem52", 52, 0, false},
    {"oem53", 53, 0, false},
    {"oem54", 54, 0, true},
    {"oem55", 55, 0, false},
    {"oem56", 56, 0, true},
    {"oem57", 57, 0, false},
    {"oem58", 58, 0, false},
    {"oem59", 59, 0, false},
    {"oem60", 60, 0, false},
    {"oem61", 61, 0, false},
    {"oem62", 62, 0, false},
    {"oem63", 63, 0, false},
    {"oem65", 65, 0, true},
    {"oem66", 66, 0, false},
    {"oem67", 67, 0, true},
    {"oem68", 68, 0, false},
    {"oem69", 69, 0, false},
    {"oem70", 70, 0, true},
    {"oem71", 71, 0, false},
    {"oem72", 72, 0, false},
    {"oem73", 73, 0, true},
    {"oem77", 77, 0, false},
    {"oem78", 78, 0, false},
    {"oem79", 79, 0, true},
    {"oem80", 80, 0, false},
    {"oem81", 81, 0, true},
    {"oem82", 82, 0, false},
    {"oem83", 83, 0, true},
    {"oem84", 84, 0, true},
    {"oem85", 85, 0, true},
    {"oem86", 86, 0, true},
    {"oem87", 87, 0, true},
    {"oem88", 88, 0, true},
    {"oem89", 89, 0, true},
    {"oem90", 90, 0, true},
    {"oem91", 91, 0, true},
    {"oem92", 92, 0, true},
    {"oem93", 93, 0, false},
    {"oem94", 94, 0, true},
    {"oem95", 95, 0, false},
    {"DOVIX", 96, 0, false},
    {"oem97", 97, 0, false},
    {"oem98", 98, 0, false},
    {"oem99", 99, 0, false},
};

}  // namespace

namespace Editions {

const EditionEntry *table(int *count)
{
    if (count)
        *count = int(sizeof(kEditions) / sizeof(kEditions[0]));
    return kEditions;
}

const EditionEntry *find(const QString &companyName)
{
    for (const EditionEntry &e : kEditions) {
        if (companyName == QLatin1String(e.name))
            return &e;
    }
    return nullptr;
}

QString wordForFlag(int flag)
{
    if (flag <= 0)
        return QString();
    for (const EditionEntry &e : kEditions) {
        if (e.flag == flag || e.secondFlag == flag)
            return QString::fromLatin1(e.name);
    }
    return QString();
}

}  // namespace Editions
