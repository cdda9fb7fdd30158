// Writes each FILE's precompressed forms beside it (FILE.br, FILE.gz), for web servers that send
// those instead of compressing on every request; made as scripts/serve-web.mjs compresses, which
// also sends them itself.
//   node precompress.mjs FILE...
import { readFileSync, writeFileSync } from "node:fs";

import { encodings } from "../../scripts/serve-web.mjs";

for (const file of process.argv.slice(2)) {
  const bytes = readFileSync(file);
  for (const { suffix, compress } of Object.values(encodings)) {
    writeFileSync(file + suffix, compress(bytes));
  }
}
