#pragma once
// The ten pages of `选择夹1`: each a child dialog template with one class handling its controls.
#include <windows.h>

#include <memory>

namespace sk {

class MainWindow;
struct Features;

class Page {
 public:
  Page(MainWindow& window, Features& features, int template_id)
      : window_(window), features_(features), template_id_(template_id) {}
  virtual ~Page() = default;
  HWND create(HWND parent);
  HWND hwnd() const { return hwnd_; }

 protected:
  virtual void on_init() {}
  virtual bool on_command(int /*id*/, int /*code*/) { return false; }
  virtual bool on_notify(NMHDR* /*n*/) { return false; }
  virtual bool on_draw_item(const DRAWITEMSTRUCT& /*d*/) { return false; }
  // A brush for a control's background (WM_CTLCOLOR...), or nullptr for the default.
  virtual HBRUSH on_ctl_color(HDC /*dc*/, HWND /*control*/) { return nullptr; }
  MainWindow& window_;
  Features& features_;

 private:
  static INT_PTR CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  int template_id_;
  HWND hwnd_ = nullptr;
};

std::unique_ptr<Page> make_page(int index, MainWindow& window, Features& features);
int page_template(int index);  // the dialog resource of page `index`

// Checks the radio button of the chosen extension list and shows that list only.
void show_extension_view(HWND apps_page, bool local);

}  // namespace sk
