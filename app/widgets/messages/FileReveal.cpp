#include "widgets/messages/FileReveal.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

std::function<void(int, const QString &)> &revealHandler()
{
    static std::function<void(int, const QString &)> handler;
    return handler;
}

bool showItemsOverDBus(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!bus.interface()->isServiceRegistered(service).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Fire and forget: the file manager answers on its own time.
    return bus.send(call);
}

}  // namespace

void FileReveal::setHandler(std::function<void(int, const QString &)> handler)
{
    revealHandler() = std::move(handler);
}

void FileReveal::revealInFolder(const QString &path)
{
    if (revealHandler()) {
        revealHandler()(0, path);
        return;
    }
    if (showItemsOverDBus(path))
        return;
    // Where the desktop has nothing to open a folder with, a click would seem to do nothing:
    // the message names the folder instead (the toast is too narrow for a long file name).
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        Msg().setMsg(LoadStringFromID(9691).arg(QDir::toNativeSeparators(folder)), 0, false);
}

void FileReveal::openWithDefaultApp(const QString &path)
{
    if (revealHandler()) {
        revealHandler()(1, path);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Msg().setMsg(LoadStringFromID(9692).arg(QDir::toNativeSeparators(path)), 0, false);
}
