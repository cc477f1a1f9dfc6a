// Device JSON meets the strict reader before Qt's: texts Qt would leak on or that nest without
// end are refused whole, ordinary answers pass unchanged.
#include "base/DeviceJson.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
QByteArray deepObjects(int n)
{
    QByteArray t;
    for (int i = 0; i < n - 1; ++i)
        t += R"({"a":)";
    return t + "{}" + QByteArray(n - 1, '}');
}
}  // namespace

TEST(DeviceJson, StrictReaderDecidesWhatReachesQt)
{
    QByteArray manyKeys;
    for (int i = 0; i < 40; ++i)
        manyKeys += (i ? "," : "") + QByteArray("\"k") + QByteArray::number(i) + "\":0";
    const struct
    {
        const char *name;
        QByteArray text;
        bool accepted;
    } cases[] = {
        {"an answer", R"({"result":"success","data":{"a":[1,2,{"b":null}]}})", true},
        {"an array", "[1,2,3]", true},
        {"repeated key, object values", R"({"data":{"x":1},"data":{"y":2}})", false},
        {"repeated key, array values", R"({"a":[1],"a":[2]})", false},
        {"repeated key deeper down", R"({"d":{"k":1,"k":2}})", false},
        {"nesting beyond 64", QByteArray(100, '[') + QByteArray(100, ']'), false},
        {"nesting at 60", QByteArray(60, '[') + QByteArray(60, ']'), true},
        {"text after the value", R"({"a":1} {"b":2})", false},
        {"not JSON", "<html>", false},
        {"empty", "", false},
        {"above the cap", "\"" + QByteArray(DeviceJson::kMaxTextBytes, 'x') + "\"", false},
        {"repeated key, one written as an escape", R"({"a":1,"\u0061":2})", false},
        {"repeated key among many", "{" + manyKeys + R"(,"k3":0})", false},
        {"many keys, none repeated", "{" + manyKeys + "}", true},
        {"the same key in two objects", R"({"a":[1],"b":{"a":2}})", true},
        {"64 values deep", QByteArray(63, '[') + "1" + QByteArray(63, ']'), true},
        {"65 values deep", QByteArray(64, '[') + "1" + QByteArray(64, ']'), false},
        {"65 objects deep", deepObjects(65), false},
        {"64 objects deep", deepObjects(64), true},
        {"first half of a pair alone", R"(["\ud800"])", false},
        {"first half, any second escape", R"(["\ud800\u0041"])", true},
        {"unknown escape", R"(["\x"])", false},
        {"number beyond a double", "[1e400]", false},
        {"long whole number beyond a double", "[1" + QByteArray(400, '0') + "]", false},
        {"long whole number", "[123456789012345678901234567890]", true},
        {"number without digits before the point", "[.5]", false},
        {"byte order mark", "\xEF\xBB\xBF[1]", true},
        {"a NUL after the value", QByteArray("[1]\0", 4), false},
        {"trailing comma", "[1,]", false},
        {"comment", "/*c*/[1]", false},
    };
    for (const auto &c : cases) {
        bool ok = true;
        const QJsonDocument doc = DeviceJson::parse(c.text, &ok);
        EXPECT_EQ(ok, c.accepted) << c.name;
        EXPECT_EQ(doc.isNull(), !c.accepted) << c.name;
        QJsonParseError err{};
        DeviceJson::parse(c.text, &err);
        EXPECT_EQ(err.error == QJsonParseError::NoError, c.accepted) << c.name;
    }
    EXPECT_EQ(DeviceJson::parse(R"({"result":"success"})").object().value("result").toString(), "success");
}
