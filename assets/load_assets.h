// Converts the seven bitmap assets into their offscreen surfaces, once, at start-up.
#pragma once

inline constexpr int failedAssetNameSize = 260;
extern char failedAssetName[failedAssetNameSize];

// 1 when all seven assets are loaded; 0 with failedAssetName naming the asset that failed.
// The window is not used; it is taken as the Windows program takes it.
int LoadAssets(void* mainWindow);
