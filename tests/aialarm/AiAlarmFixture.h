#pragma once
// The reply fixtures of the AI alarm tests (tests/fixtures/ai_alarm), as the device sends them.
#include "common/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace aialarm_test {

inline QJsonObject fixture(const char *name)
{
    return QJsonDocument::fromJson(bvtest::readFixture(QStringLiteral("ai_alarm/") + QLatin1String(name))).object();
}

}  // namespace aialarm_test
