// Log set-up of the wrapper: the size rule of old log files and the log line callback.
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Both tests drive the log set-up through its C interface and match return codes against effects:
// one looks at which files stay on disk, the other at the lines keepLine copies into this vector.
// keepLine is a plain function that holds no state, so the vector is a global and keeps its lines
// until a test clears it.
std::vector<std::string> g_lines;
void keepLine(const char* line, unsigned long long) { g_lines.emplace_back(line); }

void writeBytes(const QString& path, int size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

TEST(InitLog, OldLogFilesGoOnlyWhenLargerThanTheMaxSize)
{
    struct Case { int maxSize; int fileSize; bool kept; };
    // The limit itself is still allowed: 1001 bytes against 1000 are removed, exactly 1000 stay,
    // and a maximum of 0 keeps even 5000.
    for (const Case c : {Case{0, 5000, true}, Case{1000, 1001, false}, Case{1000, 1000, true}}) {
        QTemporaryDir dir;
        writeBytes(dir.filePath("BvPlayLog.txt"), c.fileSize);
        const QByteArray json =
            QJsonDocument(QJsonObject{{"directory", dir.path()}, {"max size", c.maxSize}}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(bv_init_log(json.constData()), 0);
        EXPECT_EQ(QFile::exists(dir.filePath("BvPlayLog.txt")), c.kept) << c.maxSize << " " << c.fileSize;
    }
    EXPECT_EQ(bv_init_log("not json"), -3);
}

TEST(InitLog, ExStoresTheLineCallbackEvenWithoutText)
{
    init_log_ex_param p{nullptr, &keepLine};
    EXPECT_EQ(bv_init_log_ex(nullptr), -1);
    EXPECT_EQ(bv_init_log_ex(&p), -1);
    // Drops whatever the set-up calls may have logged, so that the size check counts one line
    // alone.
    g_lines.clear();
    sdk_wrapper_log("[:] call <%s> result:success\n", "test");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("] [:] call <test> result:success"), std::string::npos);
    EXPECT_EQ(bv_sdk_wrapper_uninit(nullptr), 0);
    sdk_wrapper_set_log_callback(nullptr);
}

}  // namespace
