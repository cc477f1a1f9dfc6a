#pragma once
// A device's last record list per channel, and the 32-bit "index" each recording gets: the
// download and thumbnail sessions take recordings back by that index, and the same recording
// of the same device and channel keeps it over repeated searches.
#include "BvNet/BvNet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// MurmurHash3, x86 32-bit form.
uint32_t murmur3_32(const void* key, size_t length, uint32_t seed);
// The index seed: the four bytes "BvFm" as a little-endian number.
constexpr uint32_t kRecordIndexSeed = uint32_t('B') | uint32_t('v') << 8 | uint32_t('F') << 16 | uint32_t('m') << 24;

// What a download takes from a stored recording: the slot's channel and the stream type of its
// list, and a copy of the recording in the form it was stored (format 1: 28 bytes, 2: 48).
struct download_descriptor
{
    int channel = 0;
    int stream_type = 0;
    int format = 0;
    RecordDetailRsp old_record {};
    NewRecordDetailRsp new_record {};
};

class detail_info
{
public:
    detail_info(const std::string& ipOrId, int port, int channel);

    // Replaces the stored list with `count` records of `recordSize` (28 or 48) bytes, each
    // stepped by its own first record's size; the index of every record in order goes to
    // `indexes`. False when nothing could be stored.
    bool store(const uint8_t* records, int count, uint32_t recordSize, int streamType, std::vector<uint32_t>& indexes);
    void clear_lists();
    // Logout: the lists go and the slot forgets its device (the index key stays).
    void clear_device();
    // The stored record of an index (zeros and false when none).
    bool find_old(uint32_t index, RecordDetailRsp& out);
    bool find_new(uint32_t index, NewRecordDetailRsp& out);
    int count();
    // The recording of an index, the old-format map first; false when neither holds it.
    bool descriptor(uint32_t index, download_descriptor& out);
    // The bytes a span [begin, end] (seconds of the device's wall clock) is expected to hold,
    // over the stored list of `format`: whole sizes for recordings inside it (or without
    // length), shares by time for those it cuts.
    uint64_t estimate_size(int format, int64_t begin, int64_t end);

private:
    void clear_lists_locked();

    std::mutex lock_;
    std::string ip_or_id_;
    int port_ = 0;
    int channel_ = 0;
    int count_ = 0;
    int stream_type_ = 0;
    std::vector<RecordDetailRsp> old_list_;
    std::vector<NewRecordDetailRsp> new_list_;
    std::map<uint32_t, size_t> old_map_, new_map_;
    char key_text_[64] = {};
    uint32_t key_channel_ = 0;
    uint32_t key_port_ = 0;
};

class record_info
{
public:
    void set_device(const std::string& ipOrId, int port);
    // Logout: every slot's lists and device texts are cleared; the slots stay.
    void clear_device();
    // The slot of a channel (0..255), created on first use; null for other channels.
    detail_info* slot(int channel);
    detail_info* find(int channel);

private:
    std::mutex lock_;
    std::string ip_or_id_;
    int port_ = 0;
    std::unique_ptr<detail_info> slots_[256];
};
