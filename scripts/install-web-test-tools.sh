#!/usr/bin/env bash
# Installs the web build's test driver, puppeteer-core from npm (the version pinned in
# tests/e2e/web/package.json and package-lock.json), into web-test-node/ of the cache folder that
# scripts/cache-folder names. It drives Debian's own Chromium, so no browser is downloaded
# (PUPPETEER_SKIP_DOWNLOAD). An install made from the same lock file is reused.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=$("$here/scripts/cache-folder")
folder="$cache/web-test-node"
lock="$here/tests/e2e/web/package-lock.json"

if [ -f "$folder/node_modules/puppeteer-core/package.json" ] && cmp -s "$lock" "$folder/package-lock.json"; then
    echo "puppeteer-core is installed in $folder"
    exit 0
fi

mkdir -p "$folder"
cp "$here/tests/e2e/web/package.json" "$lock" "$folder/"
(cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
echo "puppeteer-core installed in $folder"
