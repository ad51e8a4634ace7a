/*
 * Composes one line of text from the gathered inputs without asking the system anything itself.
 * name_version() picks the base name by exact version, and for some 5.x systems the edition. For
 * major versions above 5, describe_os() takes the edition from the product-code table instead,
 * then joins the parts and appends the bitness and service pack.
 */
#include "app/os_info.h"

#include <string_view>

#include "support/text.h"

namespace sk {
namespace {

// A product type other than this one is named as a server.
constexpr uint8_t kWorkstation = 1;
constexpr uint16_t kSuiteEnterprise = 0x2, kSuiteDatacenter = 0x80, kSuitePersonal = 0x200,
                   kSuiteStorageServer = 0x2000, kSuiteHomeServer = 0x8000;

struct Edition {
  uint32_t code;
  const char* name;
};

// Product-info codes (major > 5).
constexpr Edition kEditions[] = {
    {1, "Ultimate Edition"},
    {2, "Home Basic Edition"},
    {3, "Home Premium Edition"},
    {4, "Enterprise Edition"},
    {6, "Business Edition"},
    {7, "Standard"},
    {8, "Datacenter Edition"},
    {9, "Small Business Server"},
    {10, "Enterprise Edition"},
    {11, "Starter Edition"},
    {12, "Datacenter Edition (core installation)"},
    {13, "Standard Edition (core installation)"},
    {14, "Enterprise Edition (core installation)"},
    {15, "Enterprise Edition for Itanium-based Systems"},
    {16, "Business N"},
    {17, "Web Server (full installation)"},
    {18, "HPC Edition"},
    {19, "Windows Storage Server 2008 R2 Essentials"},
    {20, "Storage Server Express"},
    {21, "Storage Server Standard"},
    {22, "Storage Server Workgroup"},
    {23, "Storage Server Enterprise"},
    {25, "Small Business Server Premium Edition"},
    {48, "Professional"},
    {121, "Education"},
};

// Gives nullptr for a code the table lacks, such as 0 or 5; describe_os() then reports the raw
// version.
const char* edition_name(uint32_t code) {
  for (const auto& e : kEditions)
    if (e.code == code) return e.name;
  return nullptr;
}

// Counts characters rather than bytes. Where no character size is found, the one-byte step keeps
// the loop moving and counts that byte as one.
size_t code_points(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++n) {
    const size_t k = utf8_char_size(utf8, i);
    i += k ? k : 1;
  }
  return n;
}

// Base name and, for the 5.x systems, their edition.
void name_version(const OsInputs& in, std::string& base, std::string& edition) {
  const bool ws = in.product_type == kWorkstation;
  const auto v = [&](uint32_t major, uint32_t minor) { return in.major == major && in.minor == minor; };
  if (v(10, 0)) {
    // The registry name may already hold the edition: "Windows Server 2019 Standard" with code 7
    // gets no second "Standard" in describe_os().
    base = ws ? "Windows 10" : in.reg_product_name;
  } else if (v(6, 0)) {
    base = ws ? "Windows Vista" : "Windows Server 2008";
  } else if (v(6, 1)) {
    base = ws ? "Windows 7" : "Windows Server 2008 R2";
  } else if (v(6, 2)) {
    base = ws ? "Windows 8" : "Windows Server 2012";
  } else if (v(6, 3)) {
    base = ws ? "Windows 8.1" : "Windows Server 2012 R2";
  } else if (v(5, 0)) {
    base = "Windows 2000";
    // A workstation ignores the suite mask. On a server with both bits set (0x82), Datacenter wins
    // because it is tested first.
    if (ws) edition = "Professional";
    else if (in.suite_mask & kSuiteDatacenter) edition = "Datacenter Server";
    else if (in.suite_mask & kSuiteEnterprise) edition = "Advanced Server";
    else edition = "Server";
  } else if (v(5, 1)) {
    base = "Windows XP";
    edition = (in.suite_mask & kSuitePersonal) ? "Home Edition" : "Professional";
  } else if (v(5, 2)) {
    // The order decides: the R2 metric outranks the suite bits, and they outrank the workstation
    // test.
    if (in.metric_server_r2 != 0) base = "Windows Server 2003 R2, ";
    else if (in.suite_mask & kSuiteStorageServer) base = "Windows Storage Server 2003";
    else if (in.suite_mask & kSuiteHomeServer) base = "Windows Home Server";
    else if (ws && in.x64_processor) base = "Windows XP Professional x64 Edition";
    else base = "Windows Server 2003, ";
  } else if (v(4, 10)) {
    base = "Windows 98";
  }
}

}  // namespace

std::string describe_os(const OsInputs& in) {
  if (!in.version_ok) return {};
  std::string base, edition;
  name_version(in, base, edition);
  if (in.major > 5) {
    if (const char* name = edition_name(in.product_info)) {
      edition = name;
    } else {
      // Replaces the base name. The edition is still empty here, so version 10.0 with an unlisted
      // code on a 64-bit system ends as this text plus "10.0 x64".
      base = "获取失败，请检查版本:" + std::to_string(in.major) + "." + std::to_string(in.minor);
    }
  }
  // An empty edition is "contained" in every base name, so it adds nothing, not even the blank.
  std::string text = base.find(edition) != std::string::npos ? base : base + " " + edition;
  // Describes the system, not the processor: 32-bit Windows on an x64 processor still reads x86.
  text += in.wow64 ? " x64" : " x86";
  const std::string& sp = in.service_pack.empty() ? in.reg_csd_version : in.service_pack;
  if (code_points(sp) >= 3) text += " (" + sp + ")";
  return text;
}

}  // namespace sk
