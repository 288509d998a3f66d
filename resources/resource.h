#pragma once
// Resource IDs, shared by Orvanta.rc and the C++ code. Plain #defines, as the
// resource compiler reads them.

// Icons. The lowest icon ID comes first in the file: Explorer shows the
// group icon with the lowest ID as the program's icon.
// Each holds a frame for every common display scale, 32 bits with alpha,
// the large ones stored as PNG (see make_icons.py).
#define IDI_APP 100    // application icon: 16 x 16 and 32 x 32 at 100 %, and 256 x 256
#define IDI_WINDOW 101 // window icon and logo picture: 96 x 96 at 100 %
