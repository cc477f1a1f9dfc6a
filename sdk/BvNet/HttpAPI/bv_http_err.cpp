#include "bv_http_err.h"

namespace bv {

namespace {
class HttpErrCategory : public boost::system::error_category
{
public:
    const char* name() const noexcept override { return "http_err_category"; }
    std::string message(int v) const override
    {
        static const char* const kTexts[] = {
            "invalid_request", "cert_changed", "cert_verify_err", "app_stopped", "new_err", "generate_auth_err",
            "shutdown_err", "read_timeout", "read_err", "write_timeout", "write_err", "handshake_err",
            "connect_timeout", "connect_err", "resolve_err", "scheme_err", "unknown_err", "operation_fail",
            "operation_success"};
        if (v < -18 || v > 0)
            return "unknown_err";
        return kTexts[v + 18];
    }
};
}  // namespace

const boost::system::error_category& http_err_category()
{
    static const HttpErrCategory cat;
    return cat;
}

boost::system::error_code make_error(http_err e) { return boost::system::error_code(int(e), http_err_category()); }

}  // namespace bv
