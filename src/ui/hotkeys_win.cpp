/*
 * Keeps a table of hotkeys per window and replaces the window's procedure while the table exists.
 * The first registration creates the table; registry_proc then matches WM_HOTKEY by identifier,
 * calls that entry's handler and sends everything else to the previous procedure. Removing the
 * last entry puts that procedure back and deletes the table.
 */
#include "ui/hotkeys_win.h"

#include <algorithm>
#include <vector>

namespace sk::hotkeys {
namespace {

constexpr wchar_t kProperty[] = L"HOTKEYLIST";

struct Entry {
  HWND window;
  int id;
  Handler handler;
};

struct Table {
  WNDPROC previous = nullptr;
  std::vector<Entry> entries;  // registration order
};

Table* table_of(HWND w) { return static_cast<Table*>(GetPropW(w, kProperty)); }

LRESULT CALLBACK registry_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  Table* t = table_of(w);
  if (!t) return DefWindowProcW(w, msg, wp, lp);
  if (msg == WM_HOTKEY) {
    for (const Entry& e : t->entries)
      if (static_cast<WPARAM>(e.id) == wp) {
        Handler h = e.handler;  // the handler may unregister itself
        return h(w, msg, wp, lp);
      }
  }
  return CallWindowProcW(t->previous, w, msg, wp, lp);
}

// Both the iterator and, after the last entry, the table itself are invalid once this returns.
void remove_entry(HWND w, Table* t, std::vector<Entry>::iterator it) {
  UnregisterHotKey(w, it->id);
  t->entries.erase(it);
  if (t->entries.empty()) {
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t->previous));
    RemovePropW(w, kProperty);
    delete t;
  }
}

}  // namespace

bool register_hotkey(HWND window, UINT modifiers, UINT key, Handler handler, int id) {
  if (id == 0 || !IsWindow(window)) return false;
  // Done before the table is looked up, since removing the only entry deletes the table.
  unregister_hotkey(window, id);
  if (!RegisterHotKey(window, id, modifiers, key)) return false;
  Table* t = table_of(window);
  if (!t) {
    t = new Table;
    // The property goes on before the procedure is swapped, because registry_proc finds its table
    // through it.
    SetPropW(window, kProperty, t);
    t->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&registry_proc)));
  }
  t->entries.push_back({window, id, std::move(handler)});
  return true;
}

void unregister_hotkey(HWND window, int id) {
  Table* t = table_of(window);
  if (!t) return;
  auto it = std::find_if(t->entries.begin(), t->entries.end(), [&](const Entry& e) { return e.id == id; });
  if (it != t->entries.end()) remove_entry(window, t, it);
}

int count(HWND window) {
  Table* t = table_of(window);
  return t ? static_cast<int>(t->entries.size()) : 0;
}

}  // namespace sk::hotkeys
