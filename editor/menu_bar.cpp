/*
 * Builds the editor's menu bar from four newly allocated menus, one helper per menu, each item
 * carrying its fixed id from control_ids.h. MyMenuBarFunc appends them in the order File, Edit,
 * Functions, help, and returns the bar, which owns the menus from then on.
 */
#include "editor/menu_bar.h"

#include <wx/menu.h>

#include "editor/control_ids.h"

namespace {

wxMenu* FileMenu() {
  auto* menu = new wxMenu(wxString(), 0);
  menu->Append(kvid::kMenuOpen, "Open...\tCtrl-O", "Open Expression");
  menu->Append(kvid::kMenuInsert, "Insert...\tCtrl-I", "Insert Expression");
  // Ctrl-R belongs to Redo alone: one key must not both redo and throw the text away.
  menu->Append(kvid::kMenuRevert, "Revert", "Load last Expression");
  menu->AppendSeparator();
  menu->Append(kvid::kMenuSave, "Save\tCtrl-S", "Save Expression");
  menu->Append(kvid::kMenuSaveAs, "Save As...\tShift-Ctrl-S", "Save Expression again");
  menu->AppendSeparator();
  // Compile is the only check item on the bar, so its entry can show an on/off mark beside the
  // Ctrl-K accelerator.
  menu->AppendCheckItem(kvid::kMenuCompile, "Compile\tCtrl-K", "");
  menu->Append(kvid::kMenuCompileAs, "Compile As...\tShift-Ctrl-K", "");
  return menu;
}

wxMenu* EditMenu() {
  auto* menu = new wxMenu(wxString(), 0);
  menu->Append(kvid::kMenuUndo, "Undo\tCtrl-Z", "Undo last Change");
  menu->Append(kvid::kMenuRedo, "Redo\tCtrl-R", "Redo last Change");
  menu->AppendSeparator();
  menu->Append(kvid::kMenuCut, "Cut\tCtrl-X", "Cut selected Text");
  menu->Append(kvid::kMenuCopy, "Copy\tCtrl-C", "Copy selected Text");
  menu->Append(kvid::kMenuPaste, "Paste\tCtrl-P", "Paste Text");
  menu->AppendSeparator();
  menu->Append(kvid::kMenuSelectAll, "Select All\tCtrl-A", "Select entire Expression");
  menu->AppendSeparator();
  menu->Append(kvid::kMenuFind, "Find...\tCtrl-F", "");
  return menu;
}

wxMenu* FunctionsMenu() {
  // The tear-off style lets the user detach the Functions menu into a window of its own, on
  // toolkits that support it.
  auto* menu = new wxMenu(wxString(), wxMENU_TEAROFF);
  const char* const submenus[] = {"Limit Functions",        "Exponential Functions", "Trigonometric Functions",
                                  "Random Functions",       "Vector Functions",      "Other Math Functions",
                                  "Curve Functions",        "Utility Functions"};
  // The eight submenus take consecutive ids from kMenuLimitFunctions in label order, so a label's
  // id is kMenuLimitFunctions plus its position. For example, Curve Functions, the seventh, gets
  // kMenuLimitFunctions + 6. Each submenu starts empty.
  int id = kvid::kMenuLimitFunctions;
  for (const char* label : submenus) menu->Append(id++, label, new wxMenu(wxString(), 0));
  return menu;
}

wxMenu* HelpMenu() {
  auto* menu = new wxMenu(wxString(), 0);
  menu->Append(kvid::kMenuManual, "Manual\tF10", "");
  menu->Append(kvid::kMenuAbout, "About Kelvane...", "");
  menu->Append(kvid::kMenuBugreport, "Report a Bug", "");
  return menu;
}

}  // namespace

wxMenuBar* MyMenuBarFunc() {
  auto* bar = new wxMenuBar();
  bar->Append(FileMenu(), "File");
  bar->Append(EditMenu(), "Edit");
  bar->Append(FunctionsMenu(), "Functions");
  bar->Append(HelpMenu(), "KV-Help");
  return bar;
}
