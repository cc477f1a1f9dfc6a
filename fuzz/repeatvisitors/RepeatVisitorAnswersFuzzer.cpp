// The repeat visitors page over device-chosen answers: each line of the input is one answer
// envelope, routed by its MsgId to the chain's handlers (counts, feature ids, filter results,
// representatives, library matches and entries, a visitor's captures) in the order given, on a
// fresh page whose requests reach no device.
#include "repeatvisitors/BvRepeatVisitors.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QJsonObject>
#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app)
    if (size > (1u << 20))
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    BvRepeatVisitors page;
    for (const QByteArray &line : text.split('\n'))
        page.RepeatVisitor_rspSlot(QJsonDocument::fromJson(line).object());
    page.occurrencesEdit()->setText(QStringLiteral("2"));
    for (int kind = 0; kind < 4; ++kind) {
        QList<BvRepeatVisitorsObj *> list = page.GetCurInfoLs();
        BvRepeatVisitors::Array_Sort(kind, list);
    }
    if (!page.GetCurInfoLs().isEmpty())
        page.OnPicClickRsp(page.GetCurInfoLs().first()->m_key);
    return 0;
}
