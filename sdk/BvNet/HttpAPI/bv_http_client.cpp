/*
 * Instantiates the client and connection whose requests carry text bodies.
 */
#include "bv_http_client_impl.h"

namespace bv {

template class private_client<http::string_body, http::string_body>;
template class http_client<http::string_body, http::string_body>;

}  // namespace bv
