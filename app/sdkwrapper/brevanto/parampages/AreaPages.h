#pragma once
// The disks overview, the PTZ control line and cruise tours, privacy covers and regions of
// interest.
#include "sdkwrapper/brevanto/parampages/HeadListPage.h"
#include "sdkwrapper/brevanto/parampages/ListPage.h"

namespace parampages {

// Page 503: the device's disks (a 912-byte overview head and a 48-byte record per disk); the
// save sends the head's overwrite settings alone.
class SysInfHdd : public HeadListPage
{
public:
    SysInfHdd();
    int SaveAll(std::string data) override;
    Json::Value object(const Record& head, const Record& item, int index) const override;
    // The head's settings from element 0 of a save; false with the key refused.
    bool applyHead(const Json::Value& root, Record& head, std::string* badKey) const;
};

// Page 510: each channel's PTZ control line (1300-byte records), one channel's cruise tours.
class SysParamPTZ : public ListPage
{
public:
    static constexpr int kAddressTwice = 5;  // two cruising channels share a PTZ address

    SysParamPTZ();
    std::string QueryOne(int channel) override;
    int SaveAll(std::string data) override;
    int SaveOne(int channel, std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryOne | kSaveAll | kSaveOne; }
    Json::Value singleObject(const Record& record, int channel) const override;
    bool applySingle(const Json::Value& root, Record& record, int channel, std::string* badKey) const override;
    std::vector<FieldTable> tables() const override;
    // Whether two of the first `analog` records that cruise share a non-zero address (devices
    // of UI types 50 and 52 check none).
    static bool addressTwice(const std::vector<Record>& records, int analog, int uiType);
};

// Page 509: each channel's privacy covers (308-byte records).
class VideoCover : public ListPage
{
public:
    VideoCover();
    std::string QueryOne(int channel) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryOne | kSaveAll; }
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
    std::vector<FieldTable> tables() const override;
};

// Page 591: a camera's encoding regions of interest, one 208-byte record per stream.
class VideoRoi : public ListPage
{
public:
    VideoRoi();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    std::vector<FieldTable> tables() const override;
    static Json::Value answer(const std::vector<Record>& records);
    // The save's "data" written into the records held, one element per record (a missing
    // element writes zeros); false with the key refused.
    static bool applyAll(const Json::Value& root, std::vector<Record>& records, std::string* badKey);
};

}  // namespace parampages
