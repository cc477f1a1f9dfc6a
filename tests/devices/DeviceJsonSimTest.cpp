// Device JSON on its way to Qt's reader: an HTTP-API device's event answer that names a key twice
// is refused as a text that does not parse, and the answers after it are read as before.
#include "DeviceObjectFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using bvtest::DevSim;

namespace device_json_sim_test {

class DeviceJsonSimTest : public device_object_test::DeviceObjectTest
{
};

// The channel names of every alarm of one event answer as the device object read it.
QStringList alarmChannels(const QJsonObject &reply)
{
    QStringList names;
    const QJsonArray list = reply.value(QLatin1String("data")).toObject().value(QLatin1String("alarm_list")).toArray();
    for (const QJsonValue &alarm : list)
        for (const QJsonValue &entry : alarm.toObject().value(QLatin1String("channel_alarm")).toArray())
            names << entry.toObject().value(QLatin1String("channel")).toString();
    return names;
}

TEST_F(DeviceJsonSimTest, AnEventAnswerWithARepeatedListIsRefusedAndTheNextOnesAreRead)
{
    ASSERT_TRUE(openMain());
    DevSim sim;
    // The event check is held long, so the answers that arrive are the alarms' own.
    ASSERT_TRUE(sim.start({"--control", "--http-api", "on", "--http-port", "0", "--http-event-hold", "12", "--channels",
                           "2"}));
    DeviceIteminfo *d = device(httpPort(sim), QStringLiteral("123456"));
    d->EnableHttpCheck = true;
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && d->paramWrap(); })) << d->m_nLoginStatus;
    // The parameter wrapper by its class name: its header cannot share a unit with the network
    // library's, which this fixture includes.
    QObject *wrap = nullptr;
    for (QObject *child : d->children())
        if (qstrcmp(child->metaObject()->className(), "BvDevParamWrap") == 0)
            wrap = child;
    ASSERT_NE(wrap, nullptr);
    QSignalSpy answers(wrap, SIGNAL(httpAlarmInfo(QJsonObject)));
    const auto seen = [&answers] {
        QStringList names;
        for (const QList<QVariant> &a : qAsConst(answers))
            names << alarmChannels(a.at(0).toJsonObject());
        return names;
    };

    // The device's text with "alarm_list" twice (each holding an array) comes between two plain ones.
    struct Step
    {
        const char *control;
        const char *simEvent;  // what the simulator prints once that answer went out
        int simEvents;
    };
    const Step steps[] = {
        {"http-event ch=0", "http-event", 1},
        {"http-event ch=1 repeat=1", "http-event-repeated-key", 1},
        {"http-event ch=0 flags=-", "http-event", 3},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.control);
        ASSERT_TRUE(sim.control(QString::fromLatin1(s.control)));
        ASSERT_TRUE(sim.waitFor(QString::fromLatin1(s.simEvent), s.simEvents, 20000));
    }
    // Answers reach the device object in order: once the last one is read, the refused one was seen.
    const QString first = QStringLiteral("Front door camera 1");
    ASSERT_TRUE(waitFor([&] { return seen().count(first) == 2; })) << seen().join(',').toStdString();
    EXPECT_EQ(seen().join(',').toStdString(), (first + ',' + first).toStdString())
        << "the answer with the repeated list was read";
}

}  // namespace device_json_sim_test
