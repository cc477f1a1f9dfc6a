#pragma once
// The handle table of one kind of feature session and the start and stop every such export
// shares: a session is made for a connection, given the caller's request and started; its
// handle is an index into the table, and the stop takes it out and ends it there.
#include "Connections.h"

#include "Common/DebugLocks.h"
#include "Common/HandleTable.h"

#include <memory>

namespace bvnet {

// The release's stop of every session a caller left running: each kind of session enters its
// stop-all here when its table is first used, so that none of their pool tasks outlives the
// release.
void AddSessionKind(void (*stopAll)());
void StopAllSessionKinds();

template <typename Session>
void StopAllOfKind();

template <typename Session>
bvcommon::HandleTable<Session>& SessionHandles()
{
    static bvcommon::HandleTable<Session> t;
    static const bool listed = (AddSessionKind(&StopAllOfKind<Session>), true);
    (void)listed;
    return t;
}

template <typename Session>
void StopAllOfKind()
{
    for (auto& s : SessionHandles<Session>().removeAll())
        s->Stop();
}

// Null for a missing connection or request, a request `Session::SetRequest` refuses, or a
// session that could not start.
template <typename Session, typename Param>
BvNetHandle StartSessionHandle(BvNetHandle connection, const Param* param)
{
    try {
        auto c = FindConnection(connection);
        if (!c || !param)
            return nullptr;
        auto s = std::make_shared<Session>(c);
        if (!s->SetRequest(*param) || !s->Start())
            return nullptr;
        const auto h = SessionHandles<Session>().add(s);
        if (!h) {
            s->Stop();
            return nullptr;
        }
        return bvcommon::HandleTable<Session>::toPointer(h);
    } catch (...) {
        return nullptr;
    }
}

// Ends the session and nulls the handle. `CallbackOwner` is the class whose `this` its
// callbacks name: a stop from inside one of them would wait for itself.
template <typename Session, typename CallbackOwner>
void StopSessionHandle(BvNetHandle* session, const char* entry)
{
    if (!session || !*session)
        return;
    auto s = SessionHandles<Session>().remove(bvcommon::HandleTable<Session>::fromPointer(*session));
    *session = nullptr;
    if (!s)
        return;
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, static_cast<CallbackOwner*>(s.get()), entry);
    (void)entry;
    s->Stop();
}

}  // namespace bvnet
