#include "widgets/KitEnvironment.h"

namespace {

std::function<bool(int)> &editionQuery()
{
    static std::function<bool(int)> query;
    return query;
}

std::function<QString(int)> &titleBarQuery()
{
    static std::function<QString(int)> query;
    return query;
}

}  // namespace

void KitEnvironment::setEditionQuery(std::function<bool(int)> query)
{
    editionQuery() = std::move(query);
}

bool KitEnvironment::isEdition(int flag)
{
    const auto &q = editionQuery();
    return q ? q(flag) : false;
}

void KitEnvironment::setTitleBarStyleQuery(std::function<QString(int)> query)
{
    titleBarQuery() = std::move(query);
}

QString KitEnvironment::titleBarStyle(int styleIndex)
{
    const auto &q = titleBarQuery();
    return q ? q(styleIndex) : standardTitleBarStyle(styleIndex);
}

QString KitEnvironment::standardTitleBarStyle(int styleIndex)
{
    switch (styleIndex) {
    case 0:
    case 2:
        return QStringLiteral("background: rgb(15,76,178);color: white;");
    case 1:
        return QStringLiteral("background: rgb(228, 51, 51);font-size:20px;color: white;");
    case 3:
        return QStringLiteral("background: rgb(228, 51, 51);color: white;");
    default:
        return QString();
    }
}
