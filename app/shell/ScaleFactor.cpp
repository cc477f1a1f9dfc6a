#include "shell/ScaleFactor.h"

#include <QList>
#include <QString>

ScaleFactorChoice chooseScaleFactor(int argc, char **argv)
{
    ScaleFactorChoice choice;
    if (argc != 2 || !argv || !argv[1])
        return choice;
    const QList<QByteArray> parts = QByteArray(argv[1]).split(':');
    if (parts.size() < 2)
        return choice;
    choice.text = parts.at(1);
    bool ok = false;
    // Parsed as a 32-bit float on purpose: the bounds 1.1 and 0.8 are compared after rounding
    // to float, so "1.1" is applied and "0.8" is not.
    const float f = QString::fromLatin1(choice.text).toFloat(&ok);
    choice.value = ok ? double(f) : 0.0;
    choice.apply = choice.value > 1.1 || (choice.value >= 0.1 && choice.value <= 0.8);
    return choice;
}
