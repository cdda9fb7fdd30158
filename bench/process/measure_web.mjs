// Whole-browser figures of the web page in Debian's headless Chromium, driven by puppeteer-core
// as the page's tests drive it.
//
//   node measure_web.mjs [--folder DIR] [--page NAME]... [--size WxH] [--seconds S]
//                        [--runs N] [--no-webgl]
//
// Each run is a browser of its own: the page opened at the size, the demo started with a click
// (a page without the demo's start notice just runs), a warm-up, then S seconds over which the
// CPU of every process of the browser is read from /proc (as percent of one core), the browser's
// animation frames are counted, and so are the demo's frames (Module._VornixFramesRun). With
// several pages they take turns, run by run, so the machine's load falls on each alike. The
// page "empty" is a page with nothing on it, the browser's own floor. Prints one JSON object:
// for each page the median of its runs and the lowest and highest.
//
// --no-webgl leaves out --enable-unsafe-swiftshader, without which Debian's Chromium offers no
// WebGL on a machine without a GPU. To measure with fewer cores, start this script under
// taskset: the browser's processes inherit it. Environment as for tests/e2e/web/page_test.mjs:
// VORNIX_WEB_NODE_MODULES (puppeteer-core), VORNIX_CHROMIUM.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { serveFolder } from "../../scripts/serve-web.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const { values: options } = parseArgs({
  options: {
    folder: { type: "string", default: join(root, "build/web/bin") },
    page: { type: "string", multiple: true, default: ["vornix.html", "empty"] },
    size: { type: "string", default: "1920x1080" },
    seconds: { type: "string", default: "20" },
    warmup: { type: "string", default: "5" },
    runs: { type: "string", default: "3" },
    "no-webgl": { type: "boolean", default: false },
  },
});
const [width, height] = options.size.split("x").map(Number);
const seconds = Number(options.seconds);
const nodeModules = process.env.VORNIX_WEB_NODE_MODULES ||
  join(execFileSync(join(root, "scripts/cache-folder"), { encoding: "utf8" }).trim(),
       "web-test-node");
const chromium = process.env.VORNIX_CHROMIUM || "/usr/bin/chromium-headless-shell";
const puppeteer = createRequire(join(nodeModules, "package.json"))("puppeteer-core");
const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// utime + stime of the process and all its descendants, by pid.
function treeTicks(rootPid) {
  const parents = new Map(), ticks = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue; // gone meanwhile
    }
    // The command name, in parentheses, may hold spaces; the fields after it are fixed.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parents.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  const inTree = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at)) if (at === rootPid) return true;
    return false;
  };
  return new Map([...ticks].filter(([pid]) => inTree(pid)));
}

// Chromium's --type= of a process: renderer, gpu-process, utility, zygote; the browser has none.
function processType(pid) {
  try {
    // Chromium writes its arguments back as one line, so they are not split by NULs.
    const type = /--type=(\S+)/.exec(readFileSync(`/proc/${pid}/cmdline`, "utf8"));
    return type ? type[1] : "browser";
  } catch {
    return "gone";
  }
}

// Percent of one core used between the two readings, in all and by process type.
function cpuPercent(before, after, elapsedSeconds) {
  const byType = {};
  let used = 0;
  for (const [pid, ticks] of after) {
    const delta = ticks - (before.get(pid) ?? 0);
    const type = processType(pid);
    byType[type] = (byType[type] ?? 0) + delta;
    used += delta;
  }
  const percent = (value) => (100 * value) / ticksPerSecond / elapsedSeconds;
  return { all: percent(used),
           byType: Object.fromEntries(Object.entries(byType).map(([k, v]) => [k, percent(v)])) };
}

// Counts the browser's animation frames from the first script on: the same one callback on
// every page measured, the empty one too.
function countAnimationFrames() {
  window.vornixAnimationFrames = 0;
  const step = () => {
    ++window.vornixAnimationFrames;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

async function measure(url, work) {
  const args = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic", `--user-data-dir=${join(work, "profile")}`,
    "--autoplay-policy=no-user-gesture-required",
  ];
  if (!options["no-webgl"]) args.push("--enable-unsafe-swiftshader");
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: "shell", args, defaultViewport: { width, height },
    timeout: 30000,
  });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(countAnimationFrames);
    await page.goto(url, { waitUntil: "load" });
    const isDemo = await page.evaluate(() => Boolean(document.getElementById("start-text")));
    if (isDemo) {
      await page.waitForFunction(
        () => document.getElementById("start-text").textContent.startsWith("Click"),
        { timeout: 30000 });
      await page.mouse.click(width / 2, height / 2);
      await page.waitForFunction(() => Module._VornixFramesRun() > 0, { timeout: 15000 });
    }
    await sleep(Number(options.warmup) * 1000);
    const counters = () => page.evaluate(() => ({
      animation: window.vornixAnimationFrames,
      demo: window.Module?._VornixFramesRun?.() ?? 0,
      time: performance.now(),
    }));
    const pid = browser.process().pid;
    const startTicks = treeTicks(pid), start = await counters();
    const startWall = performance.now();
    await sleep(seconds * 1000);
    const end = await counters(), endTicks = treeTicks(pid);
    const elapsed = (performance.now() - startWall) / 1000;
    const pageSeconds = (end.time - start.time) / 1000;
    const cpu = cpuPercent(startTicks, endTicks, elapsed);
    return {
      cpu_percent: cpu.all,
      ...Object.fromEntries(Object.entries(cpu.byType).map(([type, value]) =>
        [`cpu_percent ${type}`, value])),
      animation_fps: (end.animation - start.animation) / pageSeconds,
      demo_fps: isDemo ? (end.demo - start.demo) / pageSeconds : null,
    };
  } finally {
    await browser.close();
  }
}

function summary(values) {
  if (values.includes(null)) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, low: sorted[0], high: sorted[sorted.length - 1] };
}

const work = mkdtempSync(join(tmpdir(), "vornix-measure-web-"));
const emptyPage = join(work, "site");
execFileSync("mkdir", ["-p", emptyPage]);
writeFileSync(join(emptyPage, "empty.html"), "<!doctype html><title>empty</title>\n");
const site = await serveFolder(options.folder);
const empty = await serveFolder(emptyPage);
try {
  const runs = Object.fromEntries(options.page.map((name) => [name, []]));
  for (let run = 0; run < Number(options.runs); ++run) {
    for (const name of options.page) {
      const url = name === "empty" ? new URL("empty.html", empty.url).href
                                   : new URL(name, site.url).href;
      runs[name].push(await measure(url, work));
    }
  }
  const result = { size: options.size, seconds, webgl: !options["no-webgl"], pages: {} };
  for (const [name, list] of Object.entries(runs)) {
    result.pages[name] = { runs: list.length };
    const keys = new Set(list.flatMap((entry) => Object.keys(entry)));
    for (const key of keys) {
      result.pages[name][key] = summary(list.map((entry) => (key in entry ? entry[key] : 0)));
    }
  }
  console.log(JSON.stringify(result));
} finally {
  site.server.close();
  empty.server.close();
  rmSync(work, { recursive: true, force: true });
}
