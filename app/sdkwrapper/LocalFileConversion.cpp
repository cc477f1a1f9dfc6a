/*
 * Runs each conversion in its own play instance and keeps its record in a mutex-guarded table
 * until stop() takes it out.
 */
#include "sdkwrapper/LocalFileConversion.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace LocalFileConversion {
namespace {

struct Conversion
{
    void *play = nullptr;
    Progress progress = nullptr;
    void *user = nullptr;
};

std::mutex &tableMutex()
{
    static std::mutex m;
    return m;
}

std::map<int, std::unique_ptr<Conversion>> &table()
{
    static std::map<int, std::unique_ptr<Conversion>> t;
    return t;
}

int onProgress(int percent, void *user)
{
    // The conversion outlives every call: stop() waits for the converting task first.
    auto *c = static_cast<Conversion *>(user);
    // Even the longest int fits: 25 characters and the ending null. The buffer ends with this
    // call, so the receiver must copy the text.
    char text[32];
    std::snprintf(text, sizeof text, "{\"progress\": %d}", percent);
    // An exception from the receiver ends here instead of passing into the play library.
    try {
        if (c && c->progress)
            c->progress(text, c->user);
    } catch (...) {
    }
    return 0;
}

}  // namespace

int start(const char *source, const char *target, Progress progress, void *user)
{
    if (!source || !target || !progress)
        return 0;
    BvPlayFileRegisterKinds();
    auto c = std::make_unique<Conversion>();
    c->progress = progress;
    c->user = user;
    c->play = BvPlayCreatePlayInstance(0);
    if (!c->play)
        return 0;
    static int next = 0;
    // The lock guards both the counter and the table. Progress does not take it, so a report may
    // arrive before the caller has the handle.
    std::lock_guard<std::mutex> lock(tableMutex());
    if (BvPlayConvertFileStart(c->play, source, target, c.get(), &onProgress) != 0) {
        BvPlayDestroyPlayInstance(c->play);
        return 0;
    }
    const int id = ++next > 0 ? next : (next = 1);
    table()[id] = std::move(c);
    return id;
}

int stop(int handle)
{
    std::unique_ptr<Conversion> c;
    {
        // Taking the entry out under the lock gives it to one caller; a second stop() gets -1. The
        // wait below runs unlocked, so other conversions are not held up.
        std::lock_guard<std::mutex> lock(tableMutex());
        auto it = table().find(handle);
        if (it == table().end())
            return -1;
        c = std::move(it->second);
        table().erase(it);
    }
    BvPlayConvertFileStop(c->play);
    BvPlayDestroyPlayInstance(c->play);
    return 0;
}

}  // namespace LocalFileConversion
