#pragma once
// The descriptor pages and the factories the page table builds them with.
#include "sdkwrapper/brevanto/parampages/ListPage.h"

#include <memory>

namespace parampages {

// Page 573: the on-screen display of each channel (1696-byte records).
class ChLive : public ListPage
{
public:
    ChLive();
    // Replaces the held record of `channel` with the device's current one.
    std::string QueryOne(int channel) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryOne | kSaveAll; }
};

// Page 508: the colour of each channel (96-byte records) and the live view's slider saves.
class VideoSet : public ListPage
{
public:
    VideoSet();
    std::string QueryOne(int channel) override;
    int SaveOne(int channel, std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryOne | kSaveAll | kSaveOne; }
    Json::Value singleObject(const Record& record, int channel) const override;
    bool applySingle(const Json::Value& root, Record& record, int channel, std::string* badKey) const override;
    std::vector<FieldTable> tables() const override;
};

// Page 714: the auto-focus settings of each camera channel (32-byte records).
class UserAF : public ListPage
{
public:
    UserAF();
    std::string QueryOne(int channel) override;
    int SaveOne(int channel, std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryOne | kSaveAll | kSaveOne; }
};

// Page 715: the live view's quick controls of one channel (64-byte records).
class LiveParam : public ListPage
{
public:
    LiveParam();
    std::string QueryAll(std::string condition) override;
    using ListPage::QueryAll;
    std::string QueryOne(int channel) override;
    int SaveOne(int channel, std::string data) override;
    uint32_t operations() const override { return kQueryAllCondition | kQueryOne | kSaveOne; }

protected:
    void afterSingleSend(Record& record) const override;
};

// Page 524: the device's general settings and its clock (one 292-byte record).
class SysParamDst : public ParamPage
{
public:
    SysParamDst();
    std::string QueryAll(bool defaults) override;
    using ParamPage::QueryAll;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }

    static const FieldTable& fields();
    std::vector<FieldTable> tables() const override { return {fields()}; }
    static Json::Value object(const Record& record);
    static bool apply(const Json::Value& root, Record& record, std::string* badKey);
};

// Page 502: the device's identity and versions (a 700-byte record and a 208-byte second one).
class CSysInfBase : public ParamPage
{
public:
    CSysInfBase();
    std::string QueryAll(std::string condition) override;
    using ParamPage::QueryAll;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllCondition | kSaveAll; }

    static const FieldTable& fields();
    static const FieldTable& secondFields();
    std::vector<FieldTable> tables() const override { return {fields(), secondFields()}; }
    // The P2P ID field cleared when it holds anything but letters, digits and '-'.
    static void checkP2pId(Record& record);
};

}  // namespace parampages
