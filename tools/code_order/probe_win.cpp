// Linked into the probe build only (cmake/CodeOrder.cmake): with SK_CODE_PROBE naming a file, every
// page of the exe's code is made inaccessible before the program's own static objects are made; the
// first run of each page faults, is noted and opened again. Three seconds after the start the noted
// pages (offsets from the image base, hex, one a line) are written to that file for
// tools/code_order/order.py.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr LONG kMaxPages = 65536;
unsigned char* g_base;
unsigned char* g_low;
unsigned char* g_high;
volatile LONG g_count;
unsigned g_pages[kMaxPages];
wchar_t g_out[MAX_PATH];

LONG CALLBACK on_fault(EXCEPTION_POINTERS* e) {
  if (e->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
  auto* at = reinterpret_cast<unsigned char*>(e->ExceptionRecord->ExceptionInformation[1]);
  if (at < g_low || at >= g_high) return EXCEPTION_CONTINUE_SEARCH;
  auto* page = reinterpret_cast<unsigned char*>(reinterpret_cast<ULONG_PTR>(at) & ~ULONG_PTR{4095});
  DWORD old;
  VirtualProtect(page, 4096, PAGE_EXECUTE_READ, &old);
  const LONG i = InterlockedIncrement(&g_count) - 1;
  if (i < kMaxPages) g_pages[i] = static_cast<unsigned>(page - g_base);
  return EXCEPTION_CONTINUE_EXECUTION;
}

DWORD WINAPI write_pages(void*) {
  Sleep(3000);
  if (FILE* f = _wfopen(g_out, L"w")) {
    const LONG n = g_count < kMaxPages ? g_count : kMaxPages;
    for (LONG i = 0; i < n; ++i) std::fprintf(f, "%x\n", g_pages[i]);
    std::fclose(f);
  }
  return 0;
}

unsigned char* page_of(const void* p) {
  return reinterpret_cast<unsigned char*>(reinterpret_cast<ULONG_PTR>(p) & ~ULONG_PTR{4095});
}

__attribute__((constructor(101))) void arm() {
  const DWORD got = GetEnvironmentVariableW(L"SK_CODE_PROBE", g_out, MAX_PATH);
  if (got == 0 || got >= MAX_PATH) return;
  g_base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(g_base + reinterpret_cast<const IMAGE_DOS_HEADER*>(g_base)->e_lfanew);
  const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++s) {
    const char* name = reinterpret_cast<const char*>(s->Name);
    if (std::strncmp(name, ".text", 5) != 0 && std::strncmp(name, ".ptext", 6) != 0) continue;
    unsigned char* low = g_base + s->VirtualAddress;
    unsigned char* high = low + ((s->Misc.VirtualSize + 4095) & ~DWORD{4095});
    if (!g_low || low < g_low) g_low = low;
    if (high > g_high) g_high = high;
  }
  if (!g_low) return;
  AddVectoredExceptionHandler(1, on_fault);
  CloseHandle(CreateThread(nullptr, 0, write_pages, nullptr, 0, nullptr));
  // The probe's own code stays open: it runs inside the faults.
  const unsigned char* own[] = {page_of(reinterpret_cast<const void*>(&on_fault)), page_of(reinterpret_cast<const void*>(&arm)),
                                page_of(reinterpret_cast<const void*>(&write_pages)), page_of(reinterpret_cast<const void*>(&page_of))};
  for (unsigned char* p = g_low; p < g_high; p += 4096) {
    bool keep = false;
    for (const unsigned char* o : own) keep = keep || p == o || p == o + 4096;
    DWORD old;
    if (!keep) VirtualProtect(p, 4096, PAGE_NOACCESS, &old);
  }
}

}  // namespace
