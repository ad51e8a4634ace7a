#pragma once
// The operating-system line of the start-up log, composed from what the system reports.
#include <cstdint>
#include <string>

namespace sk {

struct OsInputs {
  bool version_ok = false;   // the version query succeeded (else the description is empty)
  uint32_t major = 0, minor = 0, build = 0;
  uint8_t product_type = 0;  // 1 = workstation
  uint16_t suite_mask = 0;
  uint32_t product_info = 0; // product-info code for major > 5
  bool wow64 = false;        // 32-bit process on a 64-bit system
  bool x64_processor = false;
  int metric_server_r2 = 0;  // system metric 89
  std::string service_pack;  // from the version record (UTF-8)
  std::string reg_product_name;  // HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion ProductName
  std::string reg_csd_version;   // ... CSDVersion
};

std::string describe_os(const OsInputs& in);

// The _win side gathers the inputs from the running system.
OsInputs gather_os_inputs();

}  // namespace sk
