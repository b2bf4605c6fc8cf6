// kvhost: the substitute host as a program.
//   kvhost run SCENE [--from F] [--to F] [--json] [--save] [--plugin PATH] [--home DIR]
//                    [--prefs DIR] [--temp DIR]
// "run" loads the scene and the plug-in and plays the frames through every instance
// ("INIT", "SETM" and "GENM" per frame, "FINI"), then prints what the plug-in wrote;
// its diagnostic lines and dialogs go to standard error. Ctrl-C acts as the Escape key.
#include <cstdio>

#include "host/kvhost_cli.h"

int main(int argc, char** argv) { return host::KvhostMain(argc, argv, stdout, stderr); }
