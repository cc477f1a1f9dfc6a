#include "utils/TypedOver.h"

#include <algorithm>

QString bvTypedOver(const QString &stored, const QString &edited)
{
    const int limit = std::min(stored.size(), edited.size());
    int head = 0;
    while (head < limit && stored.at(head) == edited.at(head))
        ++head;
    int tail = 0;
    while (head + tail < limit && stored.at(stored.size() - 1 - tail) == edited.at(edited.size() - 1 - tail))
        ++tail;
    return edited.mid(head, edited.size() - head - tail);
}
