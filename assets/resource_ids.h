/* The numbers of the program's bitmap resources, the one place they are written. Plain C
 * #defines, so that the C++ code, the Windows resource script (windres reads C headers) and
 * CMake (assets/CMakeLists.txt) all take them from here. Each bitmap is the file of the same
 * name in assets/resources/: IDB_BACK is back.bmp. */
#ifndef VORNIX_ASSETS_RESOURCE_IDS_H
#define VORNIX_ASSETS_RESOURCE_IDS_H

#define IDB_PALETTE 103
#define IDB_BACK 105
#define IDB_FLOSKETS 108
#define IDB_SPRITES 110
#define IDB_VERT 111
#define IDB_FONT 112

#endif
