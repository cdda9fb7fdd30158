// A small static web server for the web build's folder, on the loopback interface only.
//   node scripts/serve-web.mjs FOLDER [PORT]      (PORT 0 or none: any free port)
// Prints "Serving FOLDER at http://127.0.0.1:PORT/vornix.html" once it listens. Files are sent
// compressed (brotli, else gzip) when the browser accepts it, as a real server would, so the
// page's download is what a visitor gets. The end-to-end tests import serveFolder.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { brotliCompressSync, gzipSync, constants as zlib } from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".mod": "application/octet-stream",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".gif": "image/gif",
};
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".css", ".mod"]);

// Serves FOLDER; `hidden` names files that answer 404 as if they were not there. Resolves to
// { server, url } once listening on 127.0.0.1.
export function serveFolder(folder, { port = 0, hidden = [] } = {}) {
  const root = resolve(folder);
  const cache = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = normalize(join(root, path === "/" ? "vornix.html" : path));
    const name = file.slice(root.length + 1);
    if (!file.startsWith(root + sep) || hidden.includes(name) ||
        (request.method !== "GET" && request.method !== "HEAD")) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
      return;
    }
    const type = types[extname(file)] ?? "application/octet-stream";
    const headers = { "Content-Type": type, "Cache-Control": "no-cache" };
    const accepted = request.headers["accept-encoding"] ?? "";
    if (compressible.has(extname(file))) {
      const encoding = /\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : null;
      if (encoding) {
        const key = `${file}:${encoding}:${body.length}`;
        if (!cache.has(key)) {
          cache.set(key, encoding === "br"
            ? brotliCompressSync(body, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } })
            : gzipSync(body, { level: 9 }));
        }
        body = cache.get(key);
        headers["Content-Encoding"] = encoding;
        headers["Vary"] = "Accept-Encoding";
      }
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolveListening, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const url = `http://127.0.0.1:${server.address().port}/vornix.html`;
      resolveListening({ server, url });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: serve-web.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const { url } = await serveFolder(folder, { port: Number(port ?? 0) });
  console.log(`Serving ${folder} at ${url} (Ctrl-C stops it)`);
}
