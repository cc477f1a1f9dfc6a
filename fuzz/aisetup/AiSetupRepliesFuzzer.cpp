// The AI setup tab's rule pages over device-chosen replies: each line of the input is "<request
// code> <reply text>", the text read through the device JSON gate and handed on as the tab's
// reply router hands it (codes 41 to 73: Range, Get and Set of each page) to the page's readers.
// Then every page builds its Set body from what it read, the shapes' zones checked against the
// device's maxima. The readers alone: the pages' controls and painting are not the parser. The
// tab is built once; each input leaves pages that hold nothing.
#include "aisetup/bvSetupCCountWidget.h"
#include "aisetup/bvSetupCDWidget.h"
#include "aisetup/bvSetupFDWidget.h"
#include "aisetup/bvSetupHMWidget.h"
#include "aisetup/bvSetupLcdWidget.h"
#include "aisetup/bvSetupPVDWidget.h"
#include "aisetup/bvSetupPidWidget.h"
#include "aisetup/bvSetupRSDWidget.h"
#include "aisetup/bvSetupScheduleWidget.h"
#include "aisetup/bvSetupWidget.h"
#include "base/DeviceJson.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QJsonObject>
#include <QPixmap>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <functional>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

bvSetupWidget *tab()
{
    static bvSetupWidget *host = [] {
        auto *h = new bvSetupWidget(nullptr, nullptr, nullptr, [] { return QList<DeviceIteminfo *>(); });
        h->resize(1400, 1000);
        // Every rule page keeps a live picture, as it has once its channel streams.
        QPixmap picture(BvRulePage::kPictureWidth, BvRulePage::kPictureHeight);
        picture.fill(Qt::darkGray);
        h->fdPage()->setPixmap(picture);
        h->ccPage()->setPixmap(picture);
        h->cdPage()->setPixmap(picture);
        h->qdPage()->setPixmap(picture);
        h->hmPage()->setPixmap(picture);
        h->lcdPage()->setPixmap(picture);
        h->pidPage()->setPixmap(picture);
        h->pvdPage()->setPixmap(picture);
        h->lpdPage()->setPixmap(picture);
        return h;
    }();
    return host;
}

// One page's readers and its Set body, by page number (the request code's (code - 41) / 3).
struct Readers
{
    std::function<void(const QJsonObject &)> range, data;
    std::function<QJsonObject()> body;
};

QVector<Readers> readers(bvSetupWidget *h)
{
    auto of = [](auto *page, auto range, auto data, auto body) {
        return Readers{[page, range](const QJsonObject &o) { (page->*range)(o); },
                       [page, data](const QJsonObject &o) { (page->*data)(o); },
                       [page, body] { return (page->*body)(); }};
    };
    return {of(h->fdPage(), &bvSetupFDWidget::analysisFDRange, &bvSetupFDWidget::analysisFDData,
               &bvSetupFDWidget::getJsonObject),
            of(h->pvdPage(), &bvSetupPVDWidget::analysisPVDRange, &bvSetupPVDWidget::analysisPVDData,
               &bvSetupPVDWidget::getJsonObject),
            of(h->pidPage(), &BvFourRulePage::analysisRange, &BvFourRulePage::analysisValue,
               &BvFourRulePage::getHttpObject),
            of(h->lcdPage(), &BvFourRulePage::analysisRange, &BvFourRulePage::analysisValue,
               &BvFourRulePage::getHttpObject),
            of(h->ccPage(), &bvSetupCCountWidget::analysisCCRange, &bvSetupCCountWidget::analysisCCData,
               &bvSetupCCountWidget::getJsonObject),
            of(h->hmPage(), &bvSetupHMWidget::analysisHMRange, &bvSetupHMWidget::analysisHMData,
               &bvSetupHMWidget::getJsonObject),
            of(h->cdPage(), &bvSetupCDWidget::analysisCDRange, &bvSetupCDWidget::analysisCDData,
               &bvSetupCDWidget::getJsonObject),
            of(h->qdPage(), &bvSetupCDWidget::analysisCDRange, &bvSetupCDWidget::analysisCDData,
               &bvSetupCDWidget::getJsonObject),
            of(h->lpdPage(), &bvSetupPVDWidget::analysisPVDRange, &bvSetupPVDWidget::analysisPVDData,
               &bvSetupPVDWidget::getJsonObject),
            of(h->rsdPage(), &bvSetupRSDWidget::analysisRSDRange, &bvSetupRSDWidget::analysisRSDData,
               &bvSetupRSDWidget::getJsonObject),
            of(h->schedulePage(), &bvSetupScheduleWidget::analysisScheRange, &bvSetupScheduleWidget::analysisScheData,
               &bvSetupScheduleWidget::getJsonObject)};
}

QList<BvRulePage *> rulePages(bvSetupWidget *h)
{
    return {h->fdPage(), h->ccPage(),  h->cdPage(),  h->qdPage(),  h->rsdPage(),
            h->hmPage(), h->lcdPage(), h->pidPage(), h->pvdPage(), h->lpdPage()};
}

void runOn(const QByteArray &text)
{
    bvSetupWidget *h = tab();
    static const QVector<Readers> pages = readers(h);
    for (const QByteArray &line : text.split('\n')) {
        const int space = line.indexOf(' ');
        bool ok = false;
        const int code = line.left(space).toInt(&ok);
        if (space < 0 || !ok || code < 41 || code > 73)
            continue;
        // As the tab's router hands them on: Range and Get to the page, a Set answer read for the
        // functions it names as conflicting.
        const QJsonObject reply = DeviceJson::parse(line.mid(space + 1)).object();
        const Readers &page = pages.at((code - 41) / 3);
        switch ((code - 41) % 3) {
        case 0:
            page.range(reply);
            break;
        case 1:
            page.data(reply);
            break;
        default:
            bvSetupWidget::analysisRes(reply);
            break;
        }
    }
    // Every page's Set body from what it read: the shapes' zones checked on the way.
    for (const Readers &page : pages)
        page.body();
    // What the input left goes with it (an input that keeps what it made looks like a leak, and
    // each such input costs a leak check).
    for (BvRulePage *p : rulePages(h))
        p->clearData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::offscreenApp<QApplication>([] { tab(); });
    if (size > (1u << 20))
        return 0;
    runOn(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
