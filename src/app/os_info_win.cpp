// Gathers what describe_os needs from the running system. GetVersionExW is capped at the version the
// manifest declares, so the true numbers come from ntdll; functions newer than Windows XP are loaded by
// name.
#include <windows.h>

#include "app/os_info.h"
#include "support/wide_win.h"

namespace sk {
namespace {

template <class F>
F proc(const wchar_t* dll, const char* name) {
  const HMODULE m = GetModuleHandleW(dll);  // ntdll and kernel32 are always loaded
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

std::string registry_text(const wchar_t* value) {
  constexpr const wchar_t* kKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes < sizeof(wchar_t))
    return {};
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return {};
  text.resize(wcsnlen(text.c_str(), text.size()));
  return narrow(text);
}

}  // namespace

OsInputs gather_os_inputs() {
  OsInputs in;
  OSVERSIONINFOEXW vi{};
  vi.dwOSVersionInfoSize = sizeof vi;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  in.version_ok = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&vi)) != 0;
#pragma GCC diagnostic pop
  if (!in.version_ok) return in;
  in.major = vi.dwMajorVersion;
  in.minor = vi.dwMinorVersion;
  in.build = vi.dwBuildNumber;
  using NtVersion = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
  if (const auto nt_version = proc<NtVersion>(L"ntdll.dll", "RtlGetNtVersionNumbers")) {
    DWORD major = 0, minor = 0, build = 0;
    nt_version(&major, &minor, &build);
    in.major = major;
    in.minor = minor;
    in.build = build & 0x0FFFFFFF;  // the top four bits flag checked/free builds
  }
  in.product_type = vi.wProductType;
  in.suite_mask = vi.wSuiteMask;
  in.service_pack = narrow(vi.szCSDVersion);

  // The ntdll function returns a BOOLEAN, the kernel32 one a BOOL.
  using RtlProductInfo = BOOLEAN(WINAPI*)(ULONG, ULONG, ULONG, ULONG, ULONG*);
  using ProductInfo = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
  const DWORD sp_major = vi.wServicePackMajor, sp_minor = vi.wServicePackMinor;
  ULONG rtl_code = 0;
  DWORD code = 0;
  if (const auto rtl = proc<RtlProductInfo>(L"ntdll.dll", "RtlGetProductInfo")) {
    if (rtl(in.major, in.minor, sp_major, sp_minor, &rtl_code)) in.product_info = rtl_code;
  } else if (const auto k32 = proc<ProductInfo>(L"kernel32.dll", "GetProductInfo")) {
    if (k32(in.major, in.minor, sp_major, sp_minor, &code)) in.product_info = code;
  }

#ifdef _WIN64
  in.wow64 = true;  // a 64-bit build runs only on a 64-bit system: say so as the 32-bit build would
#else
  using IsWow64 = BOOL(WINAPI*)(HANDLE, BOOL*);
  BOOL wow64 = FALSE;
  if (const auto is_wow64 = proc<IsWow64>(L"kernel32.dll", "IsWow64Process"))
    in.wow64 = is_wow64(GetCurrentProcess(), &wow64) && wow64;
#endif
  SYSTEM_INFO si{};
  GetNativeSystemInfo(&si);
  in.x64_processor = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
  in.metric_server_r2 = GetSystemMetrics(SM_SERVERR2);
  in.reg_product_name = registry_text(L"ProductName");
  in.reg_csd_version = registry_text(L"CSDVersion");
  return in;
}

}  // namespace sk
