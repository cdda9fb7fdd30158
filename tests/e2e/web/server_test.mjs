// The web build's server (scripts/serve-web.mjs, scripts/run-web) from outside: hostile
// requests over a raw socket, compressed files after a rebuild, symbolic links, and the command
// line's failures. Each case serves a small folder of its own.
//
// Usage: node server_test.mjs CASE      (the cases are the keys of `cases` below; --list)
import { spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { createServer, get } from "node:http";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, brotliDecompressSync, gunzipSync } from "node:zlib";

import { serveFolder } from "../../../scripts/serve-web.mjs";

const scripts = fileURLToPath(new URL("../../../scripts/", import.meta.url));

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// A folder to serve, with a file and a folder beside it that must never be reached.
function fixture() {
  const work = mkdtempSync(join(tmpdir(), "vornix-server-"));
  const site = join(work, "site");
  mkdirSync(join(site, "sub"), { recursive: true });
  writeFileSync(join(site, "vornix.html"), "<p>page</p>\n");
  writeFileSync(join(site, "sub", "inner.txt"), "inner\n");
  writeFileSync(join(work, "secret.txt"), "secret\n");
  mkdirSync(join(work, "private"));
  writeFileSync(join(work, "private", "key.txt"), "key\n");
  symlinkSync(join(work, "secret.txt"), join(site, "outside.txt"));
  symlinkSync("../private", join(site, "outside-folder"));
  symlinkSync("sub/inner.txt", join(site, "inside.txt"));
  return { work, site };
}

async function withServer(site, run) {
  const { server } = await serveFolder(site);
  try {
    await run(server.address().port);
  } finally {
    server.close();
  }
}

// Sends bytes as they are (no client tidies the target up) and gives the status line's code.
function rawStatus(port, bytes) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1");
    let answer = "";
    socket.setTimeout(5000, () => socket.destroy(new Error("no answer in 5 s")));
    socket.on("connect", () => socket.write(bytes));
    socket.on("data", (data) => { answer += data.toString("latin1"); });
    socket.on("error", reject);
    socket.on("close", () => resolve(Number(/^HTTP\/1\.1 (\d{3})/.exec(answer)?.[1] ?? 0)));
  });
}
const requestLine = (line) => `${line} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

function fetchFile(port, path, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding ? { "Accept-Encoding": acceptEncoding } : {};
    get({ host: "127.0.0.1", port, path, headers, agent: false }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => {
        let body = Buffer.concat(chunks);
        const encoding = response.headers["content-encoding"];
        if (encoding === "br") body = brotliDecompressSync(body);
        if (encoding === "gzip") body = gunzipSync(body);
        resolve({ status: response.statusCode, encoding, type: response.headers["content-type"],
                  text: body.toString() });
      });
    }).on("error", reject);
  });
}

// Runs a command line of the server's; its exit status and output lines.
function runCommand(program, args) {
  const result = spawnSync(program, args, { encoding: "utf8", timeout: 20000 });
  const lines = (text) => text.split("\n").filter((line) => line !== "");
  return { status: result.status, out: lines(result.stdout), err: lines(result.stderr) };
}

const cases = {
  // Each request is answered, and the server still serves the page after every one of them.
  async hostile_requests() {
    const { work, site } = fixture();
    const long = "/" + "a".repeat(8000);
    const requests = [
      [requestLine("GET /100%"), 400],
      [requestLine("GET /%E0%A4%A"), 400],
      [requestLine("GET //"), 400],
      [requestLine("GET //etc/passwd"), 400],
      [requestLine("GET /%zz"), 400],
      [requestLine("GET /%00"), 400],
      [requestLine("GET /../secret.txt"), 400],
      [requestLine("GET /sub/../../secret.txt"), 400],
      [requestLine("GET /%2e%2e/secret.txt"), 400],
      [requestLine("GET /..%2fsecret.txt"), 400],
      [requestLine("GET /./vornix.html"), 400],
      [requestLine("GET vornix.html"), 400],
      [requestLine("GET http://127.0.0.1/vornix.html"), 400],
      [requestLine("GET *"), 400],
      ["NONSENSE\r\n\r\n", 400],
      [requestLine("POST /vornix.html"), 405],
      [requestLine("DELETE /vornix.html"), 405],
      [requestLine("GET /outside.txt"), 404],
      [requestLine("GET /outside-folder/key.txt"), 404],
      [requestLine("GET /sub"), 404],
      [requestLine("GET /missing.js"), 404],
      [requestLine(`GET ${long}`), 404],
      [requestLine("GET /inside.txt"), 200],
      [requestLine("GET /sub/inner.txt?x=%"), 200],
      [requestLine("GET /"), 200],
      [requestLine("HEAD /vornix.html"), 200],
    ];
    try {
      await withServer(site, async (port) => {
        for (const [bytes, expected] of requests) {
          const shown = JSON.stringify(bytes.split("\r\n")[0].slice(0, 60));
          const status = await rawStatus(port, bytes);
          check(status === expected, `${shown}: ${status}, expected ${expected}`);
          const page = await fetchFile(port, "/vornix.html");
          check(page.status === 200 && page.text === "<p>page</p>\n",
                `after ${shown} the page is ${page.status}`);
        }
      });
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  },

  // A file rebuilt with the same length is sent anew in each encoding; a precompressed file is
  // sent while it is not older than its file.
  async compressed_after_rebuild() {
    const { work, site } = fixture();
    const wasm = join(site, "vornix.wasm");
    const script = join(site, "vornix.js");
    const at = (seconds) => new Date(Date.UTC(2026, 0, 1, 0, 0, seconds));
    try {
      await withServer(site, async (port) => {
        for (const [content, second] of [["first build\n", 1], ["other build\n", 2]]) {
          writeFileSync(wasm, content);
          utimesSync(wasm, at(second), at(second));
          for (const encoding of ["br", "gzip", null]) {
            const answer = await fetchFile(port, "/vornix.wasm", encoding);
            check(answer.encoding === (encoding ?? undefined) && answer.text === content,
                  `${encoding ?? "plain"}: got ${JSON.stringify(answer.text)} as ` +
                  `${answer.encoding}, expected ${JSON.stringify(content)}`);
            check(answer.type === "application/wasm", `vornix.wasm sent as ${answer.type}`);
          }
        }
        writeFileSync(script, "built();\n");
        writeFileSync(`${script}.br`, brotliCompressSync("precompressed();\n"));
        utimesSync(script, at(10), at(10));
        utimesSync(`${script}.br`, at(10), at(10));
        let answer = await fetchFile(port, "/vornix.js", "gzip, br");
        check(answer.text === "precompressed();\n", `fresh vornix.js.br not sent: ${answer.text}`);
        answer = await fetchFile(port, "/vornix.js", "gzip");
        check(answer.text === "built();\n", `gzip without a .gz: ${answer.text}`);
        utimesSync(script, at(11), at(11));
        answer = await fetchFile(port, "/vornix.js", "br");
        check(answer.encoding === "br" && answer.text === "built();\n",
              `stale vornix.js.br sent for a newer vornix.js: ${answer.text}`);
        answer = await fetchFile(port, "/vornix.js", "br;q=0, gzip");
        check(answer.encoding === "gzip", `br;q=0 answered with ${answer.encoding}`);
      });
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  },

  // Every failure to start is one line and an exit status, and run-web says it before building.
  async command_line() {
    const { work, site } = fixture();
    const serve = (...args) => runCommand(process.execPath, [join(scripts, "serve-web.mjs"), ...args]);
    const runWeb = (...args) => runCommand(join(scripts, "run-web"), args);
    const taken = createServer();
    await new Promise((resolve) => taken.listen(0, "127.0.0.1", resolve));
    const takenPort = String(taken.address().port);
    try {
      const expectations = [
        ["serve-web --help", serve("--help"), 0, "out", /^usage: /],
        ["serve-web", serve(), 2, "err", /^usage: /],
        ["serve-web missing folder", serve(join(work, "none"), "0"), 1, "err", /is not a folder/],
        ["serve-web a file", serve(join(site, "vornix.html"), "0"), 1, "err", /is not a folder/],
        ["serve-web port x", serve(site, "x"), 2, "err", /bad port "x"/],
        ["serve-web port 65536", serve(site, "65536"), 2, "err", /bad port "65536"/],
        ["serve-web port -1", serve(site, "-1"), 2, "err", /bad port "-1"/],
        ["serve-web port in use", serve(site, takenPort), 1, "err", /is in use/],
        ["run-web --help", runWeb("--help"), 0, "out", /^usage: /],
        ["run-web port x", runWeb("x"), 2, "err", /bad port "x"/],
        ["run-web two ports", runWeb("1", "2"), 2, "err", /^usage: /],
        ["run-web port in use", runWeb(takenPort), 1, "err", /is in use/],
      ];
      for (const [what, result, status, stream, line] of expectations) {
        const said = [...result.out, ...result.err];
        check(result.status === status, `${what}: exit status ${result.status}, expected ${status}`);
        check(said.length === 1 && line.test(result[stream][0] ?? ""),
              `${what}: expected one line matching ${line} on std${stream}, got:\n` +
              said.join("\n"));
      }
    } finally {
      taken.close();
      rmSync(work, { recursive: true, force: true });
    }
  },

  // The README's download table, of the files the server sends: precompressed copies are not
  // counted again, links out of the folder not at all.
  async download_sizes() {
    const { work, site } = fixture();
    const body = "x".repeat(5000);
    writeFileSync(join(site, "vornix.js"), body);
    writeFileSync(join(site, "vornix.js.br"), brotliCompressSync(body));
    // The table's rows: name, then bytes, gzip and brotli.
    const sizeRows = () => {
      const result = runCommand(process.execPath, [join(scripts, "web-sizes.mjs"), site]);
      check(result.status === 0, `web-sizes.mjs: exit status ${result.status}\n${result.err}`);
      return new Map(result.out.slice(2).map((line) => {
        const cells = line.split("|").slice(1, -1).map((cell) => cell.trim());
        return [cells[0], cells.slice(1).map((n) => Number(n.replaceAll(",", "")))];
      }));
    };
    try {
      const rows = sizeRows();
      const [bytes, gzip, br] = rows.get("`vornix.js`") ?? [];
      check(bytes === 5000 && gzip > 0 && gzip < 100 && br > 0 && br < gzip,
            `vornix.js row: ${[bytes, gzip, br]}`);
      const names = [...rows.keys()].join(" ");
      check(names === "`inside.txt` `vornix.html` `vornix.js` all", `rows: ${names}`);
      check(rows.get("all")?.[0] === 5000 + "<p>page</p>\n".length + "inner\n".length,
            `all: ${rows.get("all")}`);

      // With the page's service worker, a first visit's total: the files it keeps when it is
      // installed, and itself, but not those the page fetches later.
      const worker = 'const files = ["vornix.html", "vornix.js"];\n';
      writeFileSync(join(site, "service-worker.js"), worker);
      const withWorker = sizeRows();
      const page = 5000 + "<p>page</p>\n".length + worker.length;
      check(withWorker.get("first visit")?.[0] === page &&
            withWorker.get("all")?.[0] === page + "inner\n".length,
            `with a worker: first visit ${withWorker.get("first visit")}, ` +
            `all ${withWorker.get("all")}`);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  },
};

const name = process.argv[2];
if (name === "--list") {
  console.log(Object.keys(cases).join("\n"));
} else if (!(name in cases)) {
  console.error(`usage: node server_test.mjs CASE|--list (cases: ${Object.keys(cases).join(", ")})`);
  process.exit(2);
} else {
  try {
    await cases[name]();
    console.log(`${name}: passed`);
  } catch (error) {
    console.error(`${name}: ${error instanceof Failure ? error.message : error.stack}`);
    process.exit(1);
  }
}
