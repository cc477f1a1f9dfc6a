// The P2P-ID exchange service's reply over arbitrary bytes: the HTTP client's answer and the
// body inside it, both through the device JSON gate; an ID that comes out must look like one.
#include "userpages/P2pIdExchangeReply.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));  // ends with a zero
    const QString id = p2pExchangeReplyId(text.constData());
    if (id.size() > 64)
        abort();
    for (const QChar c : id)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            abort();
    return 0;
}
