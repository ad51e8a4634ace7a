/*
 * Checks the one-line description of the Windows system that describe_os composes from gathered
 * facts. Each row of a single table builds its input with os(), adjusts it through with() where
 * more fields matter, and gives the exact text expected. As the facts are passed in as plain data,
 * systems of many versions can be tested on one machine. The rows cover the version names, the
 * edition codes, the fallback text, the bitness suffix and the service pack.
 */
#include "app/os_info.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

// Builds the facts of a successful version query. The two defaulted arguments are easy to mix up:
// the product-info code comes fourth and the suite mask fifth, so a row that needs only a suite
// bit must pass 0 first, as in os(5, 1, kWs, 0, 0x200).
OsInputs os(uint32_t major, uint32_t minor, uint8_t type, uint32_t info = 0, uint16_t suite = 0) {
  OsInputs in;
  // Without this flag the description is expected to be empty, as the table's last row shows, so
  // it is set for all rows and cleared there by with().
  in.version_ok = true;
  in.major = major;
  in.minor = minor;
  // A fixed number that appears in none of the expected texts.
  in.build = 1234;
  in.product_type = type;
  in.product_info = info;
  in.suite_mask = suite;
  return in;
}

// Product types used by most rows. The domain controller row passes 2 directly and expects a
// server name, so any split between workstation and server must put 2 with the servers.
constexpr uint8_t kWs = 1, kServer = 3;

// One row: what is printed when the row fails, in goes to describe_os, and want is the complete
// expected text, spaces included.
struct Case {
  const char* what;
  OsInputs in;
  const char* want;
};

// Works on its own copy, so a row can set the registry, processor or service pack fields that os()
// does not take. The parameter is a plain function pointer, so the lambdas passed here cannot
// capture anything.
OsInputs with(OsInputs in, void (*change)(OsInputs&)) {
  change(in);
  return in;
}

TEST(DescribeOs, EveryVersionRowAndEditionCode) {
  // Some rows pin down precedence. Suite bits 0x80 | 0x2 give Datacenter, not Advanced Server;
  // 0x2000 | 0x8000 gives Storage Server, not Home Server; and the R2 metric wins over 0x2000. The
  // suffix follows wow64: a server with only x64_processor set still ends in x86. A registry name
  // that already holds the edition text is not extended, but "Windows Server 2019 Datacenter"
  // lacks the full "Datacenter Edition" and so gets it added. An unlisted edition code replaces
  // the whole name with the failure text, while an unknown version with a listed code leaves just
  // the edition after a space.
  const Case cases[] = {
      // major.minor rows, workstation and server
      {"10 workstation", os(10, 0, kWs, 48), "Windows 10 Professional x86"},
      {"10 server: registry name",
       with(os(10, 0, kServer, 8), [](OsInputs& i) { i.reg_product_name = "Windows Server 2019 Datacenter"; }),
       "Windows Server 2019 Datacenter Datacenter Edition x86"},
      {"10 server, name holds the edition",
       with(os(10, 0, kServer, 7), [](OsInputs& i) { i.reg_product_name = "Windows Server 2016 Standard"; }),
       "Windows Server 2016 Standard x86"},
      {"6.0 workstation", os(6, 0, kWs, 1), "Windows Vista Ultimate Edition x86"},
      {"6.0 server", os(6, 0, kServer, 7), "Windows Server 2008 Standard x86"},
      {"6.1 workstation", os(6, 1, kWs, 3), "Windows 7 Home Premium Edition x86"},
      {"6.1 domain controller", os(6, 1, 2, 10), "Windows Server 2008 R2 Enterprise Edition x86"},
      {"6.2 workstation", os(6, 2, kWs, 48), "Windows 8 Professional x86"},
      {"6.2 server", os(6, 2, kServer, 8), "Windows Server 2012 Datacenter Edition x86"},
      {"6.3 workstation", os(6, 3, kWs, 4), "Windows 8.1 Enterprise Edition x86"},
      {"6.3 server", os(6, 3, kServer, 13), "Windows Server 2012 R2 Standard Edition (core installation) x86"},
      {"5.0 workstation", os(5, 0, kWs), "Windows 2000 Professional x86"},
      {"5.0 datacenter", os(5, 0, kServer, 0, 0x80 | 0x2), "Windows 2000 Datacenter Server x86"},
      {"5.0 enterprise", os(5, 0, kServer, 0, 0x2), "Windows 2000 Advanced Server x86"},
      {"5.0 server", os(5, 0, kServer), "Windows 2000 Server x86"},
      {"5.1 home", os(5, 1, kWs, 0, 0x200), "Windows XP Home Edition x86"},
      {"5.1 professional", os(5, 1, kWs), "Windows XP Professional x86"},
      {"5.2 R2 metric", with(os(5, 2, kServer, 0, 0x2000), [](OsInputs& i) { i.metric_server_r2 = 1; }),
       "Windows Server 2003 R2,  x86"},
      {"5.2 storage server", os(5, 2, kServer, 0, 0x2000 | 0x8000), "Windows Storage Server 2003 x86"},
      {"5.2 home server", os(5, 2, kServer, 0, 0x8000), "Windows Home Server x86"},
      {"5.2 XP x64", with(os(5, 2, kWs), [](OsInputs& i) { i.x64_processor = true; i.wow64 = true; }),
       "Windows XP Professional x64 Edition x64"},
      {"5.2 workstation on x86", os(5, 2, kWs), "Windows Server 2003,  x86"},
      {"5.2 server", with(os(5, 2, kServer), [](OsInputs& i) { i.x64_processor = true; }),
       "Windows Server 2003,  x86"},
      {"4.10", os(4, 10, kWs), "Windows 98 x86"},
      {"5.x ignores the product-info code", os(5, 1, kWs, 999), "Windows XP Professional x86"},
      // every product-info code
      {"code 1", os(6, 1, kWs, 1), "Windows 7 Ultimate Edition x86"},
      {"code 2", os(6, 1, kWs, 2), "Windows 7 Home Basic Edition x86"},
      {"code 3", os(6, 1, kWs, 3), "Windows 7 Home Premium Edition x86"},
      {"code 4", os(6, 1, kWs, 4), "Windows 7 Enterprise Edition x86"},
      {"code 6", os(6, 1, kWs, 6), "Windows 7 Business Edition x86"},
      {"code 7", os(6, 1, kServer, 7), "Windows Server 2008 R2 Standard x86"},
      {"code 8", os(6, 1, kServer, 8), "Windows Server 2008 R2 Datacenter Edition x86"},
      {"code 9", os(6, 1, kServer, 9), "Windows Server 2008 R2 Small Business Server x86"},
      {"code 10", os(6, 1, kServer, 10), "Windows Server 2008 R2 Enterprise Edition x86"},
      {"code 11", os(6, 1, kWs, 11), "Windows 7 Starter Edition x86"},
      {"code 12", os(6, 1, kServer, 12), "Windows Server 2008 R2 Datacenter Edition (core installation) x86"},
      {"code 13", os(6, 1, kServer, 13), "Windows Server 2008 R2 Standard Edition (core installation) x86"},
      {"code 14", os(6, 1, kServer, 14), "Windows Server 2008 R2 Enterprise Edition (core installation) x86"},
      {"code 15", os(6, 1, kServer, 15),
       "Windows Server 2008 R2 Enterprise Edition for Itanium-based Systems x86"},
      {"code 16", os(6, 1, kWs, 16), "Windows 7 Business N x86"},
      {"code 17", os(6, 1, kServer, 17), "Windows Server 2008 R2 Web Server (full installation) x86"},
      {"code 18", os(6, 1, kServer, 18), "Windows Server 2008 R2 HPC Edition x86"},
      {"code 19", os(6, 1, kServer, 19),
       "Windows Server 2008 R2 Windows Storage Server 2008 R2 Essentials x86"},
      {"code 20", os(6, 1, kServer, 20), "Windows Server 2008 R2 Storage Server Express x86"},
      {"code 21", os(6, 1, kServer, 21), "Windows Server 2008 R2 Storage Server Standard x86"},
      {"code 22", os(6, 1, kServer, 22), "Windows Server 2008 R2 Storage Server Workgroup x86"},
      {"code 23", os(6, 1, kServer, 23), "Windows Server 2008 R2 Storage Server Enterprise x86"},
      {"code 25", os(6, 1, kServer, 25), "Windows Server 2008 R2 Small Business Server Premium Edition x86"},
      {"code 48", os(6, 1, kWs, 48), "Windows 7 Professional x86"},
      {"code 121", os(10, 0, kWs, 121), "Windows 10 Education x86"},
      // codes outside the list
      {"code 0", os(6, 1, kWs, 0), "获取失败，请检查版本:6.1 x86"},
      {"code 5", os(6, 1, kWs, 5), "获取失败，请检查版本:6.1 x86"},
      {"code 24", os(6, 3, kServer, 24), "获取失败，请检查版本:6.3 x86"},
      {"code 101", os(10, 0, kWs, 101), "获取失败，请检查版本:10.0 x86"},
      {"unknown version, known code", os(6, 4, kWs, 48), " Professional x86"},
      {"unknown version, unknown code", os(11, 2, kWs, 0), "获取失败，请检查版本:11.2 x86"},
      // bitness and service pack
      {"wow64", with(os(6, 1, kWs, 48), [](OsInputs& i) { i.wow64 = true; }), "Windows 7 Professional x64"},
      {"service pack from the version record",
       with(os(6, 1, kWs, 48), [](OsInputs& i) { i.service_pack = "Service Pack 1"; i.reg_csd_version = "SP9"; }),
       "Windows 7 Professional x86 (Service Pack 1)"},
      {"service pack from the registry",
       with(os(5, 1, kWs), [](OsInputs& i) { i.reg_csd_version = "Service Pack 3"; }),
       "Windows XP Professional x86 (Service Pack 3)"},
      {"three characters are enough", with(os(6, 1, kWs, 48), [](OsInputs& i) { i.service_pack = "SP1"; }),
       "Windows 7 Professional x86 (SP1)"},
      {"two are not", with(os(6, 1, kWs, 48), [](OsInputs& i) { i.service_pack = "S1"; }),
       "Windows 7 Professional x86"},
      {"a short record hides the registry",
       with(os(6, 1, kWs, 48), [](OsInputs& i) { i.service_pack = "S1"; i.reg_csd_version = "Service Pack 1"; }),
       "Windows 7 Professional x86"},
      {"characters, not bytes", with(os(6, 1, kWs, 48), [](OsInputs& i) { i.service_pack = "补丁1"; }),
       "Windows 7 Professional x86 (补丁1)"},
      {"two hanzi are two characters", with(os(6, 1, kWs, 48), [](OsInputs& i) { i.service_pack = "补丁"; }),
       "Windows 7 Professional x86"},
      {"failed version query", with(os(10, 0, kWs, 48), [](OsInputs& i) { i.version_ok = false; }), ""},
  };
  // A failed row does not stop the loop, so one run reports all the rows that differ, each by its
  // label.
  for (const auto& c : cases) EXPECT_EQ(describe_os(c.in), c.want) << c.what;
}

}  // namespace
}  // namespace sk
