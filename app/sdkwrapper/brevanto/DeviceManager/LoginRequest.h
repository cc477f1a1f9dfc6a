#pragma once
// Readings of the login request JSON that become fields of the network SDK's connection
// request. Every test is exact and case-sensitive.
#include <cstdint>
#include <string>

uint8_t login_protocol_flags(const std::string& text);
uint32_t login_p2p_type_number(const std::string& text);
uint8_t login_oem_number(const std::string& text);
