// The download size of the web page's files, as scripts/serve-web.mjs sends them: each file's
// bytes, and its bytes compressed with gzip -9 and brotli 11, as a Markdown table. Where the
// folder has the page's service worker, a first visit's total too: the files the worker keeps
// when it is installed, and the worker itself; the others (the screenshot encoder) are fetched
// later, on demand.
//   node scripts/web-sizes.mjs [FOLDER]      (default build/web/bin)
import { readdirSync, readFileSync, realpathSync, statSync } from "node:fs";
import { extname, join, sep } from "node:path";

import { encodings } from "./serve-web.mjs";

const folder = process.argv[2] ?? "build/web/bin";
if (folder === "-h" || folder === "--help" || process.argv.length > 3) {
  console.log("usage: node scripts/web-sizes.mjs [FOLDER]  (default build/web/bin)");
  process.exit(folder === "-h" || folder === "--help" ? 0 : 2);
}
if (!statSync(folder, { throwIfNoEntry: false })?.isDirectory()) {
  console.error(`web-sizes.mjs: ${folder} is not a folder (build the web preset first)`);
  process.exit(1);
}

// The files a visitor downloads, those the server sends: not the precompressed copies, which are
// the same files again, nor links that lead out of the folder.
const precompressed = new Set(Object.values(encodings).map(({ suffix }) => suffix));
const root = realpathSync(folder);
const served = (name) => realpathSync(join(folder, name)).startsWith(root + sep) &&
                         statSync(join(folder, name)).isFile() && !precompressed.has(extname(name));
const files = readdirSync(folder).filter(served);
// The first visit's files, as the service worker names them, and the worker itself.
const workerFile = join(folder, "service-worker.js");
const workerList = statSync(workerFile, { throwIfNoEntry: false }) &&
                   /const files = (\[[^\]]*\]);/.exec(readFileSync(workerFile, "utf8"));
const firstVisit = new Set(workerList ? [...JSON.parse(workerList[1]), "service-worker.js"] : []);
const number = (n) => n.toLocaleString("en-US");
const totals = { first: { bytes: 0, gzip: 0, br: 0 }, all: { bytes: 0, gzip: 0, br: 0 } };
const row = (name, sizes) => `| ${name} | ${number(sizes.bytes)} | ${number(sizes.gzip)} | ` +
                             `${number(sizes.br)} |`;
console.log("| File | Bytes | gzip -9 | brotli 11 |\n|---|---|---|---|");
for (const name of files.sort()) {
  const body = readFileSync(join(folder, name));
  const sizes = { bytes: body.length, gzip: encodings.gzip.compress(body).length,
                  br: encodings.br.compress(body).length };
  for (const key in sizes) {
    totals.all[key] += sizes[key];
    if (firstVisit.has(name)) totals.first[key] += sizes[key];
  }
  console.log(row(`\`${name}\``, sizes));
}
if (workerList) console.log(row("first visit", totals.first));
console.log(row("all", totals.all));
