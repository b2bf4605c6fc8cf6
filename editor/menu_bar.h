// The editor's menu bar: File, Edit, Functions (eight submenus that start empty and can
// be torn off) and the help menu.
#pragma once

class wxMenuBar;

wxMenuBar* MyMenuBarFunc();
