// bv-devctl thumbnails: the playback thumbnails of one channel's day through the wrapper's
// thumbnail session, and the device's delete of some of them.
//   --day yyyy-M-d --channel N --folder DIR [--png] [--reverse]
//     day <JSON on one line>         the recordings with their indexes
//     thumbnail <JSON on one line>   one per recording ("file name" empty: no picture)
//     end                            the fetch's end
//   --delete "first 2"|"i j ..."     then deletes thumbnails by index ("first N": the first N
//     delete <JSON on one line>      listed recordings) and prints the device's answer
#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <vector>

namespace devctl {
namespace {

// The session's texts arrive on library threads: they are only copied here and printed by the
// waiting loop.
struct Texts
{
    std::mutex m;
    std::vector<QByteArray> pending;
    QJsonArray listed;
    bool ended = false;
    bool deleted = false;

    static void callback(const char* text, void* user)
    {
        auto* self = static_cast<Texts*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        const QByteArray t = text ? QByteArray(text) : QByteArray();
        self->pending.push_back(t);
        const QJsonObject o = DeviceJson::parse(t).object();
        const QString type = o.value("callback type").toString();
        if (!text)
            self->ended = true;
        else if (type == "day search")
            self->listed = o.value("detail info").toArray();
        else if (type == "thumbnail delete")
            self->deleted = true;
    }
    void flush()
    {
        std::vector<QByteArray> lines;
        {
            std::lock_guard<std::mutex> lock(m);
            lines.swap(pending);
        }
        for (const QByteArray& t : lines) {
            const QString type = DeviceJson::parse(t).object().value("callback type").toString();
            if (t.isNull())
                printLine("end\n");
            else if (type == "day search")
                printLine("day " + t + '\n');
            else if (type == "thumbnail delete")
                printLine("delete " + t + '\n');
            else
                printLine("thumbnail " + t + '\n');
        }
    }
    bool is(bool Texts::*flag)
    {
        std::lock_guard<std::mutex> lock(m);
        return this->*flag;
    }
};

// {"index": [...]} of --delete: "first N" takes the first N listed recordings.
QJsonObject DeleteRequest(const QString& what, const QJsonArray& listed)
{
    QJsonArray indexes;
    const QStringList words = what.split(' ', Qt::SkipEmptyParts);
    if (words.size() == 2 && words[0] == "first") {
        for (int i = 0; i < words[1].toInt() && i < listed.size(); ++i)
            indexes.append(listed.at(i).toObject().value("index"));
    } else {
        for (const QString& w : words)
            indexes.append(w.toLongLong());
    }
    return QJsonObject {{"index", indexes}};
}

int run(QCommandLineParser& args)
{
    if (!args.isSet("day") || !args.isSet("folder"))
        return fail("give --day yyyy-M-d and --folder DIR");
    bool ok = false;
    const int channel = args.value("channel").toInt(&ok);
    if (!ok)
        return fail("--channel takes a number");
    const QJsonObject req {{"channel", channel},
                           {"begin time", args.value("day") + " 0:0:0"},
                           {"end time", args.value("day") + " 23:59:59"},
                           {"record type", 0xFFFFFFFFLL},
                           {"stream type", "main stream"},
                           {"file directory", QDir(args.value("folder")).absolutePath()},
                           {"picture type", args.isSet("png") ? "png" : "jpeg"},
                           {"reverse callback", args.isSet("reverse")}};
    Session s(args);
    if (!s.login())
        return fail("no login");
    const int timeout = args.value("timeout").toInt();
    Texts texts;
    const QByteArray json = QJsonDocument(req).toJson(QJsonDocument::Compact);
    void* session = bv_start_playback_thumbnails(s.dev()->devHandle(), json.constData(), &Texts::callback, &texts);
    if (!session)
        return fail("the thumbnails did not start");
    bool done = waitFor([&] {
        texts.flush();
        return texts.is(&Texts::ended);
    }, timeout);
    if (done && args.isSet("delete")) {
        QJsonArray listed;
        {
            std::lock_guard<std::mutex> lock(texts.m);
            listed = texts.listed;
        }
        const QByteArray del = QJsonDocument(DeleteRequest(args.value("delete"), listed)).toJson(QJsonDocument::Compact);
        const int r = bv_delete_playback_thumbnails(session, del.constData());
        if (r != 0) {
            bv_stop_playback_thumbnails(session);
            printLine("delete refused " + QByteArray::number(r) + '\n');
            return 1;
        }
        done = waitFor([&] {
            texts.flush();
            return texts.is(&Texts::deleted);
        }, timeout);
    }
    bv_stop_playback_thumbnails(session);
    texts.flush();
    return done ? 0 : fail("the thumbnails did not end in time");
}

const Command thumbnails("thumbnails", "fetch the playback thumbnails of one channel's day, and delete some",
                         [](QCommandLineParser& p) {
                             p.addOption({"day", "the recordings of this day", "yyyy-M-d"});
                             p.addOption({"channel", "the channel", "n", "0"});
                             p.addOption({"folder", "where the pictures are written", "dir"});
                             p.addOption({"png", "ask for PNG pictures (default JPEG)"});
                             p.addOption({"reverse", "list the recordings backwards"});
                             p.addOption({"delete", "then delete: \"first N\" or indexes separated by blanks",
                                          "what"});
                         },
                         run);

}  // namespace
}  // namespace devctl
