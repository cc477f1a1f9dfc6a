/*
 * Carries the local-file calls of the play interface to the objects behind their handles. Playback
 * calls look the handle up as a local player, list opening then tries the thumbnail maker, and a
 * handle that matches neither gives -1. Record-file writers take a separate path: a map owns them
 * under their own address, and one mutex covers lookup, writing and removal.
 */
#include "BvPlay/BvPlayFile.h"

#include "BvPlay/PlayInstance/LocalFilePlay.h"
#include "BvPlay/PlayInstance/LocalFileThumbnail.h"
#include "Common/RecordFile/BaseRecordFile.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

CPlayInstance* makeLocalFilePlay() { return new CLocalFilePlay; }
CPlayInstance* makeLocalFileThumbnail() { return new CLocalFileThumbnail; }

// A list of files opened by the local player or the thumbnail maker behind the handle.
template <typename... Args>
int openListOn(BVPLAY_HANDLE h, Args... args)
{
    // Both branches are compiled for every argument list, so each list form needs a matching
    // OpenPlayFileList in both classes.
    if (auto p = CLocalFilePlay::FromHandle(h))
        return p->OpenPlayFileList(args...);
    if (auto t = CLocalFileThumbnail::FromHandle(h))
        return t->OpenPlayFileList(args...);
    return -1;
}

// Registered as soon as this part of the library is linked in.
struct KindRegistration
{
    KindRegistration() { BvPlayFileRegisterKinds(); }
};
const KindRegistration g_registration;

// Record-file writers handed out as handles; every handle coming back is looked up here.
std::mutex g_recordMutex;
std::map<void*, std::unique_ptr<CBaseRecordFile>>& recordFiles()
{
    // Built on first use, so it does not depend on the order in which globals are initialised.
    // Callers hold g_recordMutex while they use the map.
    static std::map<void*, std::unique_ptr<CBaseRecordFile>> m;
    return m;
}

}  // namespace

void BvPlayFileRegisterKinds()
{
    static std::once_flag once;
    // The static registration object and later direct calls all come through here; only the first
    // registers, and a concurrent caller waits until it has finished.
    std::call_once(once, [] {
        BvPlayRegisterInstanceFactory(0, &makeLocalFilePlay);
        BvPlayRegisterInstanceFactory(7, &makeLocalFileThumbnail);
    });
}

int BvPlayGetFileInfo(BvPlayGetFileInfoParam* param) { return CLocalFilePlay::GetFileInfo(param); }

int BvPlayOpenPlayFileListEx(BVPLAY_HANDLE h, const char* entries, unsigned long count)
{
    return openListOn(h, entries, count);
}

int BvPlayNewOpenPlayFileListEx(BVPLAY_HANDLE h, const BvPlayNewOpenPlayFileListExParam* param)
{
    return openListOn(h, param);
}

int BvPlayNewOpenPlayFileListExV1(BVPLAY_HANDLE h, const BvPlayNewOpenPlayFileListExParamV1* param)
{
    return openListOn(h, param);
}

int BvPlayCreatePicbylocalFile(BVPLAY_HANDLE h, BVFILE_INFOEx* info)
{
    auto p = CLocalFilePlay::FromHandle(h);
    return (p && info) ? p->CreatePicbylocalFile(info) : -1;
}

int BvPlayLocalFileGetPosImage(BVPLAY_HANDLE h, unsigned long long time, const char* path, IMAGE_INFO* info)
{
    auto p = CLocalFilePlay::FromHandle(h);
    return p ? p->GetPosImage(time, path, info) : -1;
}

int BvPlayConvertFileStart(BVPLAY_HANDLE h, const char* source, const char* target, void* user,
                           BvPlayConvertProgress progress)
{
    auto p = CLocalFilePlay::FromHandle(h);
    return p ? p->PlayConvertFileStart(source, target, user, progress) : -1;
}

int BvPlayConvertFileStop(BVPLAY_HANDLE h)
{
    auto p = CLocalFilePlay::FromHandle(h);
    return p ? p->PlayConvertFileStop() : -1;
}

void* BvPlayCreateRecordFile(const char* path)
{
    // A writer that fails to open is destroyed on return and never reaches the map.
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path);
    if (!f || f->Open(path, false, nullptr, false, nullptr) != 0)
        return nullptr;
    // Taken before the move, which leaves f empty. The address stays valid as the key because the
    // map owns the same object.
    void* h = f.get();
    std::lock_guard<std::mutex> lock(g_recordMutex);
    recordFiles().emplace(h, std::move(f));
    return h;
}

int BvPlayInputRecordFile(void* handle, const __BV_FRAME_S__* frame, int size)
{
    if (!handle || !frame || size <= 0)
        return -1;
    // Held through the write, so a concurrent destroy cannot free the writer halfway. Writes to
    // different files therefore also take turns.
    std::lock_guard<std::mutex> lock(g_recordMutex);
    auto it = recordFiles().find(handle);
    if (it == recordFiles().end() || bv_frame_check(frame, size_t(size)) != BV_FRAME_OK)
        return -1;
    int n = size;
    return write_standard_frame(it->second.get(), frame, n) < 0 ? -1 : 0;
}

int BvPlayDestroyRecordFile(void* handle)
{
    // Outlives the locked block, so Close runs without holding up other writers. The handle is
    // already erased by then, and a second destroy gets -1.
    std::unique_ptr<CBaseRecordFile> f;
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        auto it = recordFiles().find(handle);
        if (it == recordFiles().end())
            return -1;
        f = std::move(it->second);
        recordFiles().erase(it);
    }
    // Closing completes the file; a file that could not be completed is reported.
    return f->Close() == 0 ? 0 : -1;
}
