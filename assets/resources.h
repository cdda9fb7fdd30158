// The program's bitmap resources, found by number. Each is handed over as Windows hands over an
// RT_BITMAP resource: the DIB (info header, colour table, bits) without the 14-byte file header.
#pragma once

#include <cstdint>
#include <span>

#include "assets/resource_ids.h"

// Empty when the program has no such resource.
std::span<const std::uint8_t> FindBitmapResource(int number);

// One entry of a resource table: a number and its DIB.
struct BitmapResource {
    int number = 0;
    std::span<const std::uint8_t> dib;
};

// The bitmaps compiled into the program from assets/resources/ (generated at build time).
std::span<const BitmapResource> EmbeddedBitmapResources();

// Test seam: FindBitmapResource searches `table` instead of the embedded resources until
// RestoreBitmapResourceTable is called, so that tests can hand the real loaders a missing or
// damaged resource. The table is not copied and must outlive its use.
void SetBitmapResourceTable(std::span<const BitmapResource> table);
void RestoreBitmapResourceTable();
