#pragma once
// Integer handles for objects handed across the libraries' C interfaces.
//
// A handle is (generation << kSlotBits) | (slot + 1). Freeing an entry bumps its
// slot's generation, so the old handle no longer matches; a slot whose generation
// has reached its maximum is retired instead of reused, so a generation never wraps
// and a freed handle never becomes valid again. An address that happens to be reused
// by a later object means nothing here: only the table hands out handles.
//
// Every lookup returns a shared_ptr, held by the caller for the length of its call:
// removing an entry while a call is in progress leaves the object alive until that
// call returns.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace bvcommon {

template <typename T>
class HandleTable
{
public:
    using Handle = uint64_t;
    static constexpr unsigned kSlotBits = 24;
    static constexpr uint64_t kMaxSlots = (uint64_t(1) << kSlotBits) - 1;
    static constexpr uint64_t kMaxGeneration = (uint64_t(1) << (64 - kSlotBits)) - 1;
    static_assert(sizeof(void*) >= sizeof(Handle), "handles travel in pointer-typed arguments");

    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // The new handle, or 0 when the object is null or the table is full.
    Handle add(std::shared_ptr<T> object)
    {
        if (!object)
            return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        uint32_t slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kMaxSlots)
                return 0;
            slot = uint32_t(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& s = m_slots[slot];
        s.object = std::move(object);
        ++m_count;
        return compose(s.generation, slot);
    }

    // The live object, or null for 0, a freed handle or one never handed out.
    std::shared_ptr<T> get(Handle h) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Slot* s = find(h);
        return s ? s->object : nullptr;
    }

    // Takes the entry out and gives the object back (null when unknown); the
    // handle is dead from here on.
    std::shared_ptr<T> remove(Handle h)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot* s = const_cast<Slot*>(find(h));
        if (!s)
            return nullptr;
        std::shared_ptr<T> out = std::move(s->object);
        s->object.reset();
        --m_count;
        const uint32_t slot = uint32_t((h & kMaxSlots) - 1);
        if (s->generation < kMaxGeneration) {
            ++s->generation;
            m_free.push_back(slot);
        }
        // else: retired for good, so that no generation ever repeats.
        return out;
    }

    // Takes every entry out (a release ending what its callers left open); every handle
    // handed out so far is dead from here on.
    std::vector<std::shared_ptr<T>> removeAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<T>> out;
        for (uint32_t slot = 0; slot < m_slots.size(); ++slot) {
            Slot& s = m_slots[slot];
            if (!s.object)
                continue;
            out.push_back(std::move(s.object));
            s.object.reset();
            --m_count;
            if (s.generation < kMaxGeneration) {
                ++s.generation;
                m_free.push_back(slot);
            }
        }
        return out;
    }

    // Every live object (for a stop of everything at release).
    std::vector<std::shared_ptr<T>> snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<T>> out;
        for (const Slot& s : m_slots)
            if (s.object)
                out.push_back(s.object);
        return out;
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

    static void* toPointer(Handle h) { return reinterpret_cast<void*>(uintptr_t(h)); }
    static Handle fromPointer(const void* p) { return Handle(reinterpret_cast<uintptr_t>(p)); }

    // For tests: the slot of a handle and the handle a slot would have at a generation.
    static uint32_t slotOf(Handle h) { return uint32_t((h & kMaxSlots) - 1); }
    static uint64_t generationOf(Handle h) { return h >> kSlotBits; }
    // For tests: ages a free slot as if it had been reused `generation` times.
    void setGenerationForTest(uint32_t slot, uint64_t generation)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (slot < m_slots.size() && !m_slots[slot].object)
            m_slots[slot].generation = generation;
    }

private:
    struct Slot
    {
        uint64_t generation = 1;
        std::shared_ptr<T> object;
    };

    static Handle compose(uint64_t generation, uint32_t slot) { return (generation << kSlotBits) | (uint64_t(slot) + 1); }

    const Slot* find(Handle h) const
    {
        const uint64_t index = h & kMaxSlots;
        if (index == 0 || index > m_slots.size())
            return nullptr;
        const Slot& s = m_slots[index - 1];
        if (!s.object || s.generation != (h >> kSlotBits))
            return nullptr;
        return &s;
    }

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_count = 0;
};

}  // namespace bvcommon
