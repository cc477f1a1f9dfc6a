// `pages`: every binary-record page of the parameter page table that saves, queried, its answer saved back
// unchanged and queried again; per page "identical" when the second answer is the first, else
// the keys whose values differ (a device clock that runs, a field the save does not carry back).
#include "DevCtl.h"

#include "sdkwrapper/brevanto/parampages/PageTable.h"
#include "sdkwrapper/brevanto/parampages/ParamPage.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include "Common/JsonRead.h"

#include <json/writer.h>

#include <string>
#include <vector>

namespace devctl {
namespace {

std::string envelope(int page, int type, const std::string& data)
{
    Json::Value e(Json::objectValue);
    e["message"] = page;
    e["type"] = type;
    e["data"] = data;
    return Json::FastWriter().write(e);
}

// The paths below `path` where the two values differ (at most `room` of them).
void differences(const Json::Value& a, const Json::Value& b, const std::string& path, std::vector<std::string>* out,
                 size_t room)
{
    if (out->size() >= room)
        return;
    if (a.isObject() && b.isObject()) {
        std::vector<std::string> keys = a.getMemberNames();
        for (const std::string& k : b.getMemberNames())
            if (!a.isMember(k))
                keys.push_back(k);
        for (const std::string& k : keys)
            differences(a.get(k, Json::Value()), b.get(k, Json::Value()), path.empty() ? k : path + "." + k, out,
                        room);
    } else if (a.isArray() && b.isArray() && a.size() == b.size()) {
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            differences(a[i], b[i], path + "[" + std::to_string(i) + "]", out, room);
    } else if (!(a == b)) {
        out->push_back(path.empty() ? "(answer)" : path);
    }
}

// Keys a page's save does not carry back by design: the HTTPS file page clears the device's
// description of its installed files, whose place the files' bytes take.
bool expectedLoss(int page, const std::vector<std::string>& diff)
{
    if (page != 827 || diff.empty())
        return false;
    for (const std::string& d : diff)
        if (d != "FileSize" && d != "Filebuff")
            return false;
    return true;
}

int runPages(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    const int vendor = int(s.dev()->vendor());
    void* h = s.dev()->devHandle();
    const int channel = args.value("channel").toInt();
    int bad = 0;
    for (const parampages::PageRow& row : parampages::pageTable()) {
        const auto page = row.make();
        if (!dynamic_cast<const parampages::ParamPage*>(page.get()))
            continue;  // not a page of binary records
        const uint32_t ops = page->operations();
        if (!(ops & (CParamBase::kQueryAllDefault | CParamBase::kQueryAllCondition)))
            continue;  // a save of files or of a phone's registration: nothing to read back
        // Saves that are commands, not the answer written back: restoring factory settings,
        // binding and freeing IP channels.
        if (row.id == 521 || row.id == 530)
            continue;
        // The configuration backup moves whole files, not an answer that saves back.
        if (row.id == 161121)
            continue;
        int queryType = 0;
        int saveType = 0;
        std::string data;
        if (ops & CParamBase::kSaveAll) {
            queryType = (ops & CParamBase::kQueryAllDefault) ? 1000 : 900;
            data = queryType == 900 ? R"({"bQuerySecondParam":true})" : "";
            saveType = 2000;
        } else if (ops & CParamBase::kSaveOne) {
            queryType = channel;  // the single-channel pair
            saveType = channel;
        } else {
            continue;  // nothing to save back
        }
        std::vector<char> answer(4 << 20, 0);
        const std::string q = envelope(row.id, queryType, data);
        int r = qt_query_param(vendor, h, q.c_str(), answer.data(), int(answer.size()));
        const QByteArray head = QByteArray::number(row.id) + ' ' + row.className + ": ";
        if (r != 0) {
            printLine(head + "query " + QByteArray::number(r) + '\n');
            ++bad;
            continue;
        }
        const std::string first(answer.data());
        // The PTZ linkage answers an object and saves the array of its records.
        Json::Value parsedFirst;
        std::string back = first;
        if (bvcommon::json::parse(first, &parsedFirst) && parsedFirst.isObject() && parsedFirst.isMember("AllChData"))
            back = Json::FastWriter().write(parsedFirst["AllChData"]);
        r = qt_set_param(vendor, h, envelope(row.id, saveType, "").c_str(), back.c_str());
        if (r != 0) {
            printLine(head + "save " + QByteArray::number(r) + '\n');
            ++bad;
            continue;
        }
        r = qt_query_param(vendor, h, q.c_str(), answer.data(), int(answer.size()));
        const std::string second = r == 0 ? std::string(answer.data()) : std::string();
        if (second == first) {
            printLine(head + "identical\n");
            continue;
        }
        Json::Value a;
        Json::Value b;
        bvcommon::json::parse(first, &a);
        bvcommon::json::parse(second, &b);
        std::vector<std::string> diff;
        differences(a, b, "", &diff, 8);
        const bool expected = expectedLoss(row.id, diff);
        QByteArray line = head + (expected ? "identical but for its losses" : "differs at");
        for (const std::string& d : diff)
            line += ' ' + QByteArray::fromStdString(d);
        printLine(line + '\n');
        bad += expected ? 0 : 1;
    }
    // The ids no page serves yet answer "no such page".
    for (int id : parampages::knownPageIds()) {
        bool built = false;
        for (const parampages::PageRow& row : parampages::pageTable())
            built = built || row.id == id;
        if (built)
            continue;
        std::vector<char> answer(64, 0);
        const int r = qt_query_param(vendor, h, envelope(id, 1000, "").c_str(), answer.data(), int(answer.size()));
        printLine(QByteArray::number(id) + ": " + QByteArray::number(r) + '\n');
        bad += r == -11 ? 0 : 1;
    }
    return bad ? 1 : 0;
}

const Command pagesCmd("pages", "query every parameter page, save its answer back and query it again",
                       [](QCommandLineParser& p) {
                           p.addOption({"channel", "channel of the single-channel pages", "n", "0"});
                       },
                       runPages);

}  // namespace
}  // namespace devctl
