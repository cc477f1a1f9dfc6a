#pragma once
// Error codes of the SDK HTTP client (their own category, "http_err_category").
#include <boost/system/error_code.hpp>

namespace bv {

enum class http_err : int {
    invalid_request = -18,  // target or header text with CR/LF or other control characters
    cert_changed = -17,     // a device's certificate differs from the one remembered
    cert_verify_err = -16,  // a public service's chain or host name did not verify
    app_stopped = -15,
    new_err = -14,
    generate_auth_err = -13,
    shutdown_err = -12,
    read_timeout = -11,
    read_err = -10,
    write_timeout = -9,
    write_err = -8,
    handshake_err = -7,
    connect_timeout = -6,
    connect_err = -5,
    resolve_err = -4,
    scheme_err = -3,
    unknown_err = -2,
    operation_fail = -1,
    operation_success = 0,
};

const boost::system::error_category& http_err_category();
boost::system::error_code make_error(http_err e);

}  // namespace bv
