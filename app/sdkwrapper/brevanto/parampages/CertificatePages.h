#pragma once
// The HTTPS pages that send local certificate and key files to the device.
#include "sdkwrapper/brevanto/parampages/HeadPage.h"

namespace parampages {

// Page 827: the HTTPS switch with a custom certificate and key (a 10296-byte record whose
// save carries both files' bytes).
class SXHTTPS : public HeadPage
{
public:
    // Save answers of its own beyond 0, 1 and 2.
    static constexpr int kNoFile = 10;   // a file not chosen, not openable or not a regular file
    static constexpr int kTooLong = 11;  // certificate and key together over 10240 bytes

    SXHTTPS();
    int SaveAll(std::string data) override;
    static const FieldTable& fields();
};

// Page 823: installs or removes one certificate or key file (a 5144-byte record); no query.
class SendCertificate : public ParamPage
{
public:
    SendCertificate();
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kSaveAll; }
    std::vector<FieldTable> tables() const override;
};

}  // namespace parampages
