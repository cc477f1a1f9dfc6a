#include "bv_http_client_impl.h"

namespace bv {

// Apart from the text client's file, so that the two compile side by side.
template class private_client<http::empty_body, http::string_body>;
template class http_client<http::empty_body, http::string_body>;

}  // namespace bv
