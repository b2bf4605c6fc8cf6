// The editor's pictures, compiled into the plug-in as raw RGB pixel blocks and turned
// into bitmaps on demand by index. An index outside the table gives the null bitmap.
#pragma once

#include <wx/bitmap.h>

// 0 title banner (239 by 32), 1 title strip (1761 by 32), 2 About picture (400 by
// 159), 3 gear wheel (32 by 32).
wxBitmap MyInterfaceBitmapsFunc(int index);
// Status images, 26 by 26 on white: 0 run failed, 1 clean (interpreted), 2 changed,
// 3 clean with a compiled expression loaded.
wxBitmap MyStatusBitmapsFunc(int index);
