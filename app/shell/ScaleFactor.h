#pragma once
// The optional command-line screen scale factor: one argument "word:number".
#include <QByteArray>

struct ScaleFactorChoice
{
    bool apply = false;
    double value = 0.0;  // the number as parsed (a 32-bit float widened)
    QByteArray text;     // the text after the first colon, as typed; what Qt is given
};

// Looks at the argument vector as main receives it (argv[0] is the program).
ScaleFactorChoice chooseScaleFactor(int argc, char **argv);
