#pragma once
// Page 161121: the device's whole configuration exported into a local file (query type 900)
// and a local file imported back into the device (save type 2000), through the network SDK's
// backup calls. The transfer block (a 40-byte head of total length, data length and name, then
// the data) is kept per device.
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

namespace parampages {

class CGetSetParam : public ParamPage
{
public:
    CGetSetParam();

    static constexpr size_t kHeadSize = 40;
    static constexpr size_t kMaxData = 393216;
    static constexpr size_t kBlockSize = kHeadSize + kMaxData;

    // {"filePath": folder, "fileName": name ("/ipcParamPage" when empty)}: "suc", "err" or
    // "no_right".
    std::string QueryAll(std::string data) override;
    using ParamPage::QueryAll;
    // {"filePath": file to read, "fileName": the name the block carries}: 1, 2 or 0.
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllCondition | kSaveAll; }
    std::vector<FieldTable> tables() const override { return {}; }

    // Copies a block of at most kBlockSize bytes into the call's device's buffer: 1, or 0 and
    // no change for a longer one.
    int ExpParam(const void* data, unsigned length);
    // The call's device's buffer (empty before any transfer).
    Record buffer() const;
    // The data length of an export answer of `received` bytes at `block`, when its head and all
    // the data it gives came: false for an answer short of either.
    static bool exportedLength(const uint8_t* block, size_t received, size_t* length);
};

}  // namespace parampages
