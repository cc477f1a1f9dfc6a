// Device JSON meets the strict reader before Qt's: texts Qt would leak on or that nest without
// end are refused whole, ordinary answers pass unchanged.
#include "base/DeviceJson.h"

#include <QJsonObject>

#include <gtest/gtest.h>

TEST(DeviceJson, StrictReaderDecidesWhatReachesQt)
{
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
