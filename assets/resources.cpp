/*
 * Looks a number up by linear search in the embedded table or its replacement; the first match
 * wins, so a later duplicate is never returned.
 */
#include "assets/resources.h"

namespace {

// Kept apart from the table itself, so that an empty replacement still hides the embedded
// resources.
bool tableReplaced = false;
std::span<const BitmapResource> replacementTable;

std::span<const BitmapResource> ActiveTable() {
    return tableReplaced ? replacementTable : EmbeddedBitmapResources();
}

} // namespace

std::span<const std::uint8_t> FindBitmapResource(int number) {
    for (const BitmapResource& resource : ActiveTable()) {
        if (resource.number == number) {
            return resource.dib;
        }
    }
    return {};
}

void SetBitmapResourceTable(std::span<const BitmapResource> table) {
    replacementTable = table;
    tableReplaced = true;
}

void RestoreBitmapResourceTable() {
    replacementTable = {};
    tableReplaced = false;
}
