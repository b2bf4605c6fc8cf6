// kvhost: the substitute host as a program.
//   kvhost run SCENE [--from F] [--to F] [--json] [--save] [--debug] [--plugin PATH] [--home DIR]
//                    [--prefs DIR] [--temp DIR]
//   kvhost edit SCENE [--instance NAME] [--save] (and the folder options)
// "run" loads the scene and the plug-in and plays the frames through every instance
// ("INIT", "SETM" and "GENM" per frame, "FINI"), then prints what the plug-in wrote;
// its dialogs (and with --debug its diagnostic lines) go to standard error. Ctrl-C acts
// as the Escape key.
// "edit" opens the editor window on one instance and returns when it closes.
#include <cstdio>

#include "host/gui_chooser.h"
#include "host/kvhost_cli.h"

int main(int argc, char** argv) {
  host::SetKvhostChooser(host::GuiChooser());
  return host::KvhostMain(argc, argv, stdout, stderr);
}
