#include "widgets/messages/FileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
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
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void FileReveal::openWithDefaultApp(const QString &path)
{
    if (revealHandler()) {
        revealHandler()(1, path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
