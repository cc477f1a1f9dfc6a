#pragma once
// The client's theme style sheet for the lifetime of a test scope. The theme gives every widget
// an opaque background and light text: drawing beneath child widgets, or with a painter's
// default black pen, goes invisible under it.
#include "common/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QString>

namespace bvtest {

class ScopedThemeStyleSheet
{
public:
    ScopedThemeStyleSheet() : m_before(qApp->styleSheet())
    {
        QFile f(sourceDir() + QStringLiteral("/resources/qss/res/darkgreen/Brevanto_gray1.qss"));
        if (f.open(QIODevice::ReadOnly)) {
            m_loaded = true;
            qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
        }
    }
    ~ScopedThemeStyleSheet() { qApp->setStyleSheet(m_before); }
    ScopedThemeStyleSheet(const ScopedThemeStyleSheet &) = delete;
    ScopedThemeStyleSheet &operator=(const ScopedThemeStyleSheet &) = delete;
    bool loaded() const { return m_loaded; }

private:
    QString m_before;
    bool m_loaded = false;
};

}  // namespace bvtest
