// A small static web server for the web build's folder, on the loopback interface only.
//   node scripts/serve-web.mjs FOLDER [PORT]      (PORT 0 or none: any free port)
// Prints "Serving FOLDER at http://127.0.0.1:PORT/vornix.html" once it listens. Files are sent
// compressed (brotli, else gzip) when the browser accepts it, as a real server would, so the
// page's download is what a visitor gets: a precompressed NAME.br or NAME.gz beside the file is
// sent when it is not older than the file, otherwise the file is compressed here. The
// end-to-end tests import serveFolder.
//
// What it answers: 400 to a request target that is not a plain path (a malformed %-escape, an
// empty, "." or ".." segment, a NUL); 405 to methods other than GET and HEAD; 404 to a name
// that is no regular file inside the folder, a symbolic link that leads out of it included.
import { createServer } from "node:http";
import { realpathSync, statSync } from "node:fs";
import { open, realpath } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { brotliCompressSync, gzipSync, constants as zlib } from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".mod": "application/octet-stream",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
  ".png": "image/png",
  ".gif": "image/gif",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".gz": "application/gzip",
};
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".css", ".mod", ".json",
                              ".webmanifest", ".txt", ".svg", ".ico"]);

// Each encoding: the suffix of its precompressed file, and how this server compresses.
export const encodings = {
  br: { suffix: ".br",
        compress: (body) => brotliCompressSync(body,
                                               { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } }) },
  gzip: { suffix: ".gz", compress: (body) => gzipSync(body, { level: 9 }) },
};

// The folder's file named by a request target, relative to the folder; null when the target is
// not a plain path. "/" names the page.
export function requestedName(target) {
  if (!target.startsWith("/")) return null;
  let path;
  try {
    path = decodeURIComponent(target.split(/[?#]/, 1)[0]);
  } catch {
    return null;
  }
  if (path === "/") return "vornix.html";
  const segments = path.slice(1).split("/");
  if (segments.some((s) => s === "" || s === "." || s === ".." || s.includes("\0"))) return null;
  return segments.join("/");
}

// The encoding to send: brotli, else gzip, when the Accept-Encoding header takes it (q > 0).
function chosenEncoding(header = "") {
  const taken = new Set();
  for (const item of header.split(",")) {
    const [token, ...parameters] = item.trim().toLowerCase().split(";").map((p) => p.trim());
    const q = parameters.find((p) => p.startsWith("q="));
    if (q === undefined || Number(q.slice(2)) > 0) taken.add(token);
  }
  return ["br", "gzip"].find((encoding) => taken.has(encoding) || taken.has("*")) ?? null;
}

// Serves FOLDER; `hidden` names files that answer 404 as if they were not there. Resolves to
// { server, url } once listening on 127.0.0.1; rejects when FOLDER is no folder or the port
// cannot be had.
export async function serveFolder(folder, { port = 0, hidden = [] } = {}) {
  if (!statSync(folder, { throwIfNoEntry: false })?.isDirectory()) {
    throw Object.assign(new Error(`${folder} is not a folder`), { code: "ENOTDIR" });
  }
  const root = realpathSync(resolve(folder));
  // Compressed bodies by file and encoding, each with the version of the file it was made of.
  const cache = new Map();

  // The regular file NAME inside the folder as { body, version }, or null. A name whose path
  // (symbolic links followed) leaves the folder counts as no file.
  async function readInside(name) {
    let handle;
    try {
      const path = await realpath(join(root, name));
      if (!path.startsWith(root + sep)) return null;
      handle = await open(path, "r");
      const status = await handle.stat({ bigint: true });
      if (!status.isFile()) return null;
      const version = `${status.dev}:${status.ino}:${status.size}:${status.mtimeNs}`;
      return { body: await handle.readFile(), version, modified: status.mtimeNs };
    } catch {
      return null;
    } finally {
      await handle?.close();
    }
  }

  async function compressedBody(name, file, encoding) {
    const { suffix, compress } = encodings[encoding];
    const precompressed = await readInside(name + suffix);
    if (precompressed && precompressed.modified >= file.modified) return precompressed.body;
    const key = `${name}:${encoding}`;
    if (cache.get(key)?.version !== file.version) {
      cache.set(key, { version: file.version, body: compress(file.body) });
    }
    return cache.get(key).body;
  }

  async function answer(request, response) {
    const name = requestedName(request.url);
    if (name === null) {
      response.writeHead(400, { "Content-Type": "text/plain" }).end("Bad request\n");
      return;
    }
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { "Content-Type": "text/plain", Allow: "GET, HEAD" })
        .end("Method not allowed\n");
      return;
    }
    const file = hidden.includes(name) ? null : await readInside(name);
    if (!file) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
      return;
    }
    const headers = { "Content-Type": types[extname(name)] ?? "application/octet-stream",
                      "Cache-Control": "no-cache" };
    let body = file.body;
    if (compressible.has(extname(name))) {
      headers["Vary"] = "Accept-Encoding";
      const encoding = chosenEncoding(request.headers["accept-encoding"]);
      if (encoding) {
        body = await compressedBody(name, file, encoding);
        headers["Content-Encoding"] = encoding;
      }
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  }

  const server = createServer((request, response) => {
    answer(request, response).catch(() => {
      if (!response.headersSent) {
        response.writeHead(500, { "Content-Type": "text/plain" }).end("Server error\n");
      } else {
        response.destroy();
      }
    });
  });
  return new Promise((resolveListening, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", reject);
      const url = `http://127.0.0.1:${server.address().port}/vornix.html`;
      resolveListening({ server, url });
    });
  });
}

// The command line: one line and an exit status for every way it can fail.
const usage = "usage: node scripts/serve-web.mjs FOLDER [PORT]  (PORT 0 or none: any free port)";

function portNumber(text) {
  return /^[0-9]{1,5}$/.test(text) && Number(text) <= 65535 ? Number(text) : null;
}

function startFailure(error, folder, port) {
  switch (error.code) {
  case "EADDRINUSE":
    return `port ${port} is in use: stop what serves on it, or give another port (0: any)`;
  case "EACCES":
    return `port ${port} may not be opened by this user: give one above 1023 (0: any)`;
  case "ENOTDIR":
    return `${folder} is not a folder (build the web preset first, or give its bin folder)`;
  default:
    return `cannot serve ${folder} on port ${port}: ${error.message}`;
  }
}

async function main(args) {
  if (args.includes("-h") || args.includes("--help")) {
    console.log(usage);
    return 0;
  }
  const [folder, portText = "0"] = args;
  if (!folder || args.length > 2 || folder.startsWith("-")) {
    console.error(usage);
    return 2;
  }
  const port = portNumber(portText);
  if (port === null) {
    console.error(`serve-web.mjs: bad port "${portText}": give a number from 0 to 65535`);
    return 2;
  }
  try {
    const { url } = await serveFolder(folder, { port });
    console.log(`Serving ${folder} at ${url} (Ctrl-C stops it)`);
    return undefined;
  } catch (error) {
    console.error(`serve-web.mjs: ${startFailure(error, folder, port)}`);
    return 1;
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const status = await main(process.argv.slice(2));
  if (status !== undefined) process.exit(status);
}
