/*
 * Keeps the live token pointers in a set under one mutex: open adds one, close takes it out before
 * freeing it, and callback looks the pointer up before it reads through it.
 */
#include "webconfig/AsyncJsonRoute.h"

#include "sdkwrapper/QDevDataEvent.h"

#include <memory>
#include <mutex>
#include <set>

namespace AsyncJsonRoute {
namespace {

struct Token
{
    BvDelivery::ReceiverId to = 0;
    int type = 0;
    QByteArray request;
};

std::mutex g_mutex;
std::set<void *> &open_tokens()
{
    // Not freed at process exit, so an answer arriving that late still finds a set.
    static auto *s = new std::set<void *>;
    return *s;
}

}  // namespace

void *open(QObject *receiver, int eventType, const QByteArray &request)
{
    auto *t = new Token {BvDelivery::idOf(receiver), eventType, request};
    std::lock_guard<std::mutex> lock(g_mutex);
    open_tokens().insert(t);
    return t;
}

const QByteArray &request(void *token) { return static_cast<Token *>(token)->request; }

void close(void *token)
{
    if (!token)
        return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!open_tokens().erase(token))
            return;
    }
    delete static_cast<Token *>(token);
}

void callback(const char *text, int length, void *token)
{
    if (!token)
        return;
    // Held until the post is done, so close on another thread cannot free the token while it is
    // read here.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!open_tokens().count(token))
        return;
    const auto *t = static_cast<const Token *>(token);
    if (length < 0 || !text)
        length = 0;
    if (length > 16 * 1024 * 1024)
        return;  // no answer of a page request is this long
    BvDelivery::post(t->to, new QDevDataEvent(t->type, text ? text : "", length, nullptr));
}

}  // namespace AsyncJsonRoute
