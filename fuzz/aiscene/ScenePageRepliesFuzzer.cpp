// The people-counting scene page's set-up and statistics over device-chosen replies: each line of
// the input is a letter and a reply text read through the device JSON gate, handed to the page
// that takes it ("R" the set-up's Range, "G" its Get, "A" a real-time reply with the channels the
// statistics offer, "S" the statistics of a day). Then the set-up builds its Set body from what
// it read. The pages are built once; the set-up is cleared after each input.
#include "aiscenepage/bvSceneSearch.h"
#include "aiscenepage/bvSceneSetup.h"
#include "base/DeviceJson.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QDate>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Pages
{
    bvSceneSetup setup;
    bvSceneSearch search;
};

Pages &pages()
{
    static Pages *p = [] {
        auto *s = new Pages;
        // A day's search: 24 hourly points.
        s->search.setSearch(QDate(2024, 3, 1), 24);
        return s;
    }();
    return *p;
}

void runOn(const QByteArray &text)
{
    Pages &p = pages();
    for (const QByteArray &line : text.split('\n')) {
        if (line.size() < 2 || line.at(1) != ' ')
            continue;
        const QJsonObject reply = DeviceJson::parse(line.mid(2)).object();
        switch (line.at(0)) {
        case 'R':
            p.setup.analysisRange(reply);
            break;
        case 'G':
            p.setup.analysisValue(reply);
            break;
        case 'A':
            p.search.analyseAppealobj(reply);
            break;
        case 'S':
            p.search.analyseSearchCCScenario(reply);
            break;
        default:
            break;
        }
    }
    QJsonObject body;
    p.setup.buildSetBody(body);
    // What the input left goes with it (an input that keeps what it made looks like a leak, and
    // each such input costs a leak check): the set-up cleared.
    p.setup.clearData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return bvfuzz::runGuiInput<QApplication>(data, size, [] { pages(); }, runOn);
}
