#include "sdkwrapper/brevanto/DeviceManager/record_info.h"

#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"

#include <algorithm>
#include <cstring>
#include <new>

uint32_t murmur3_32(const void* key, size_t length, uint32_t seed)
{
    const auto* data = static_cast<const uint8_t*>(key);
    const size_t blocks = length / 4;
    uint32_t h = seed;
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k;
        std::memcpy(&k, data + i * 4, 4);  // little-endian hosts only, like the wire
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    switch (length & 3) {
    case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

detail_info::detail_info(const std::string& ipOrId, int port, int channel)
    : ip_or_id_(ipOrId.substr(0, 63)), port_(port), channel_(channel)
{
    std::memcpy(key_text_, ip_or_id_.data(), ip_or_id_.size());
    key_channel_ = uint32_t(channel);
    key_port_ = uint32_t(port);
}

void detail_info::clear_lists()
{
    std::lock_guard<std::mutex> lk(lock_);
    clear_lists_locked();
}

void detail_info::clear_lists_locked()
{
    old_list_.clear();
    new_list_.clear();
    old_map_.clear();
    new_map_.clear();
    count_ = 0;
    stream_type_ = 0;
}

void detail_info::clear_device()
{
    clear_lists();
    std::lock_guard<std::mutex> lk(lock_);
    ip_or_id_.clear();
    port_ = 0;
    channel_ = 0;
}

int detail_info::count()
{
    std::lock_guard<std::mutex> lk(lock_);
    return count_;
}

bool detail_info::store(const uint8_t* records, int count, uint32_t recordSize, int streamType,
                        std::vector<uint32_t>& indexes)
{
    if (!records || count <= 0 || (recordSize != sizeof(RecordDetailRsp) && recordSize != sizeof(NewRecordDetailRsp)))
        return false;
    uint32_t stride = 0;
    std::memcpy(&stride, records, 4);
    // The array is stepped by its first record's size, as the library hands it over.
    if (stride == 0 || stride > 4096)
        return false;
    std::lock_guard<std::mutex> lk(lock_);
    clear_lists_locked();
    const bool isNew = recordSize == sizeof(NewRecordDetailRsp);
    try {
        if (isNew)
            new_list_.resize(size_t(count));
        else
            old_list_.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    indexes.clear();
    uint8_t key[sizeof(NewRecordDetailRsp) + 72];
    for (int i = 0; i < count; ++i) {
        const uint8_t* src = records + size_t(i) * stride;
        uint8_t* dst = isNew ? reinterpret_cast<uint8_t*>(&new_list_[size_t(i)])
                             : reinterpret_cast<uint8_t*>(&old_list_[size_t(i)]);
        uint32_t own = 0;
        std::memcpy(&own, src, 4);
        std::memcpy(dst, src, std::min({own ? own : stride, stride, recordSize}));
        std::memcpy(dst, &recordSize, 4);
        std::memcpy(key, dst, recordSize);
        std::memcpy(key + recordSize, key_text_, 64);
        std::memcpy(key + recordSize + 64, &key_channel_, 4);
        std::memcpy(key + recordSize + 68, &key_port_, 4);
        const uint32_t index = murmur3_32(key, recordSize + 72, kRecordIndexSeed);
        (isNew ? new_map_ : old_map_).emplace(index, size_t(i));  // the first keeps an index
        indexes.push_back(index);
    }
    stream_type_ = streamType;
    count_ = count;
    return true;
}

namespace {
template <typename Rec>
bool FindIn(std::mutex& lock, const std::map<uint32_t, size_t>& map, const std::vector<Rec>& list, uint32_t index,
            Rec& out)
{
    std::lock_guard<std::mutex> lk(lock);
    auto it = map.find(index);
    if (it == map.end())
        return false;
    out = list[it->second];
    return true;
}
}  // namespace

bool detail_info::find_old(uint32_t index, RecordDetailRsp& out)
{
    return FindIn(lock_, old_map_, old_list_, index, out);
}

bool detail_info::find_new(uint32_t index, NewRecordDetailRsp& out)
{
    return FindIn(lock_, new_map_, new_list_, index, out);
}

bool detail_info::descriptor(uint32_t index, download_descriptor& out)
{
    std::lock_guard<std::mutex> lk(lock_);
    out.channel = channel_;
    out.stream_type = stream_type_;
    auto o = old_map_.find(index);
    if (o != old_map_.end()) {
        out.format = 1;
        out.old_record = old_list_[o->second];
        return true;
    }
    auto n = new_map_.find(index);
    if (n == new_map_.end())
        return false;
    out.format = 2;
    out.new_record = new_list_[n->second];
    return true;
}

namespace {
template <typename Rec>
uint64_t EstimateOver(const std::vector<Rec>& list, int64_t m, int64_t l)
{
    uint64_t sum = 0;
    for (const Rec& r : list) {
        const int64_t b = recordtexts::Seconds(r.start), g = recordtexts::Seconds(r.end);
        if (b > l || g < m)
            continue;
        // A recording whose begin equals its end has no length to share out: it counts whole.
        if ((m < b && g < l) || g <= b) {
            sum += r.fileSize;
            continue;
        }
        const float share = float(std::min(g, l) - std::max(b, m)) / float(g - b);
        sum += uint64_t(double(r.fileSize) * double(share));
    }
    return sum;
}
}  // namespace

uint64_t detail_info::estimate_size(int format, int64_t begin, int64_t end)
{
    std::lock_guard<std::mutex> lk(lock_);
    return format == 2 ? EstimateOver(new_list_, begin, end) : EstimateOver(old_list_, begin, end);
}

void record_info::set_device(const std::string& ipOrId, int port)
{
    std::lock_guard<std::mutex> lk(lock_);
    ip_or_id_ = ipOrId;
    port_ = port;
}

void record_info::clear_device()
{
    std::lock_guard<std::mutex> lk(lock_);
    ip_or_id_.clear();
    port_ = 0;
    for (auto& s : slots_)
        if (s)
            s->clear_device();
}

detail_info* record_info::slot(int channel)
{
    if (channel < 0 || channel > 255)
        return nullptr;
    std::lock_guard<std::mutex> lk(lock_);
    if (!slots_[channel])
        slots_[channel].reset(new detail_info(ip_or_id_, port_, channel));
    return slots_[channel].get();
}

detail_info* record_info::find(int channel)
{
    if (channel < 0 || channel > 255)
        return nullptr;
    std::lock_guard<std::mutex> lk(lock_);
    return slots_[channel].get();
}
