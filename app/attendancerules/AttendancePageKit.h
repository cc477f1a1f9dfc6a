#pragma once
// Small helpers the attendance rule pages share: a label with a UI text and an object name,
// and a theme icon.
#include "base/ResFun.h"
#include "base/XmlLanguage.h"

#include <QIcon>
#include <QLabel>

namespace attendancekit {

inline QLabel *label(int text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The theme holds these pictures as PNG files only; an SVG path drew no icon at all.
inline QIcon themeIcon(const char *name)
{
    return QIcon(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true));
}

}  // namespace attendancekit
