// End-to-end tests of the web build: the page served on 127.0.0.1 and opened in Debian's
// headless Chromium, driven with puppeteer-core as a person uses it (a click to start, keys).
// The canvas holds the demo's 320x200 frame pixel for pixel: read back as palette indices it
// must be exactly a frame that vornix-capture renders, the same comparison as the native
// end-to-end tests; a screenshot of the page must show that picture at 4:3 with sharp pixels.
// The browser runs without WebGL, as many do, unless a case asks for it. The music is measured
// in the page, on SDL's own Web Audio graph.
//
// Usage: node page_test.mjs CASE      (the cases are the keys of `cases` below)
// Environment: VORNIX_WEB_DIR (the build's bin folder), VORNIX_CAPTURE (the native build's
// vornix-capture), VORNIX_WEB_NODE_MODULES (where scripts/install-web-test-tools.sh put
// puppeteer-core), VORNIX_CHROMIUM (default /usr/bin/chromium-headless-shell),
// VORNIX_E2E_OUTPUT (screenshots for a person to look at).
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { closeSync, cpSync, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync,
         readSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

import { serveFolder } from "../../../scripts/serve-web.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const webDir = process.env.VORNIX_WEB_DIR;
const capture = process.env.VORNIX_CAPTURE;
const nodeModules = process.env.VORNIX_WEB_NODE_MODULES;
const chromium = process.env.VORNIX_CHROMIUM || "/usr/bin/chromium-headless-shell";
const outputDir = process.env.VORNIX_E2E_OUTPUT || tmpdir();

const FRAME_WIDTH = 320, FRAME_HEIGHT = 200, FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT;
const FRAMES_PER_SECOND = 70;

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- reference frames ----------------------------------------------------------------------

let reference = null;
// Frames 1..last as vornix-capture renders them: each frame's hash (indices made canonical,
// since the screen cannot tell two indices of the same colour apart) and the palette.
function referenceFrames(last, work) {
  if (reference && reference.last >= last) return reference;
  const raw = join(work, "frames.raw"), paletteFile = join(work, "palette.bin");
  execFileSync(capture, ["--frames", `1-${last}`, "--raw", raw, "--palette", paletteFile],
               { stdio: ["ignore", "ignore", "inherit"], timeout: 120000 });
  const paletteBytes = readFileSync(paletteFile);
  const palette = [];
  for (let i = 0; i < 256; ++i) palette.push([...paletteBytes.subarray(i * 3, i * 3 + 3)]);
  const canonical = new Uint8Array(256), first = new Map();
  palette.forEach((colour, index) => {
    const key = colour.join(",");
    if (!first.has(key)) first.set(key, index);
    canonical[index] = first.get(key);
  });
  const hashes = new Map();
  const frame = Buffer.alloc(FRAME_BYTES);
  const fd = openSync(raw, "r");
  try {
    for (let number = 1; number <= last; ++number) {
      check(readSync(fd, frame, 0, FRAME_BYTES, null) === FRAME_BYTES, "short reference file");
      for (let i = 0; i < FRAME_BYTES; ++i) frame[i] = canonical[frame[i]];
      const hash = createHash("sha1").update(frame).digest("hex");
      if (!hashes.has(hash)) hashes.set(hash, []);
      hashes.get(hash).push(number);
    }
  } finally {
    closeSync(fd);
    rmSync(raw, { force: true });
  }
  reference = { last, palette, canonical, hashes };
  return reference;
}

// The sampled colours as canonical palette indices; null when one is no palette colour.
function asIndices(rgb, { palette, canonical }, pixels = FRAME_BYTES) {
  const cache = new Map();
  const out = Buffer.alloc(pixels);
  for (let i = 0; i < pixels; ++i) {
    const r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
    const key = (r << 16) | (g << 8) | b;
    let index = cache.get(key);
    if (index === undefined) {
      let best = -1, distance = 1e9;
      palette.forEach((entry, candidate) => {
        const d = Math.max(Math.abs(entry[0] - r), Math.abs(entry[1] - g), Math.abs(entry[2] - b));
        if (d < distance) { best = candidate; distance = d; }
      });
      index = distance <= 3 ? canonical[best] : -1;
      cache.set(key, index);
    }
    if (index < 0) return null;
    out[i] = index;
  }
  return out;
}

// Whether every pixel of these RGB bytes is a palette colour (as asIndices judges one).
function isPaletteColours(rgb, frames) {
  const known = frames.paletteColours ?? (frames.paletteColours = new Map());
  for (let i = 0; i < rgb.length; i += 3) {
    const key = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    let isColour = known.get(key);
    if (isColour === undefined) {
      isColour = asIndices(Uint8Array.from(rgb.subarray(i, i + 3)), frames, 1) !== null;
      known.set(key, isColour);
    }
    if (!isColour) return false;
  }
  return true;
}

// --- the browser ---------------------------------------------------------------------------

function loadPuppeteer() {
  check(nodeModules, "VORNIX_WEB_NODE_MODULES is not set (scripts/install-web-test-tools.sh)");
  return createRequire(join(nodeModules, "package.json"))("puppeteer-core");
}

// Which kinds of drawing context the page asks for: it must show the demo without WebGL, which
// many browsers only have in software (a blocklisted GPU, a virtual machine) or not at all.
function recordContexts() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  window.vornixContexts = [];
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    window.vornixContexts.push(type);
    return getContext.call(this, type, attributes);
  };
}

class Session {
  // webgl: whether the browser offers WebGL on its software rasteriser, as it does only with
  // --enable-unsafe-swiftshader; without it this machine's Chromium has no WebGL at all.
  // device: one of puppeteer's known devices to emulate (a phone's screen, touch, pixel ratio).
  // folder: what the server serves, the build's folder unless a case made a copy to change.
  static async open({ width = 800, height = 600, hidden = [], browserArgs = [],
                      webgl = false, device = null, folder = webDir } = {}) {
    const session = new Session();
    session.work = mkdtempSync(join(tmpdir(), "vornix-web-"));
    const served = await serveFolder(folder, { hidden });
    session.server = served.server;
    session.url = served.url;
    // What the server was asked for, by path, however the browser asked (the page, its service
    // worker).
    session.served = new Map();
    session.server.on("request", (request) => {
      const path = new URL(request.url, "http://localhost").pathname;
      session.served.set(path, (session.served.get(path) ?? 0) + 1);
    });
    const args = [
      // This closed machine has nothing for Chromium's own services to reach.
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--no-first-run", "--disable-quic", `--user-data-dir=${join(session.work, "profile")}`,
      // Sound without a person at the machine.
      "--autoplay-policy=no-user-gesture-required",
    ];
    if (webgl) args.push("--enable-unsafe-swiftshader");
    // Chromium's sandbox refuses to run as root.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    args.push(...browserArgs);
    session.browser = await loadPuppeteer().launch({
      executablePath: chromium, headless: "shell", args,
      defaultViewport: { width, height }, timeout: 30000,
    });
    session.page = await session.browser.newPage();
    if (device) await session.page.emulate(loadPuppeteer().KnownDevices[device]);
    session.problems = [];
    session.requests = [];
    session.page.on("pageerror", (error) => session.problems.push(`page error: ${error.message}`));
    session.page.on("console", (message) => {
      if (message.type() === "error") {
        const location = message.location()?.url ?? "";
        session.problems.push(`console error: ${message.text()} ${location}`);
      }
    });
    session.page.on("request", (request) => session.requests.push(request.url()));
    await session.page.evaluateOnNewDocument(recordContexts);
    await session.page.goto(session.url, { waitUntil: "load" });
    return session;
  }

  async close() {
    await this.browser?.close();
    this.server?.close();
    rmSync(this.work, { recursive: true, force: true });
  }

  // Console errors other than those named (a file the test left out on purpose); a WebGL
  // context asked for counts as one.
  async unexpectedProblems(allowed = []) {
    const contexts = await this.page.evaluate(() => window.vornixContexts);
    const problems = contexts.filter((type) => /webgl/.test(type))
                             .map((type) => `the page asked for a ${type} context`);
    problems.push(...this.problems);
    return problems.filter((text) => !allowed.some((pattern) => pattern.test(text)));
  }

  async waitUntilReady() {
    await this.page.waitForFunction(
      () => document.getElementById("start-text").textContent.startsWith("Click"),
      { timeout: 30000 });
  }

  // A click in the middle of the page starts the demo; on a touch screen, a tap.
  async start() {
    await this.waitUntilReady();
    const viewport = this.page.viewport();
    if (viewport.hasTouch) {
      await this.page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
    } else {
      await this.page.mouse.click(viewport.width / 2, viewport.height / 2);
    }
    await this.page.waitForFunction(() => Module._VornixFramesRun() > 0, { timeout: 15000 });
    this.startedAt = Date.now();
  }

  // The canvas's pixels, which are the frame itself, read between two animation frames with the
  // number of demo frames run so far.
  async readCanvas() {
    return this.page.evaluate(() => {
      const canvas = Module.canvas;
      const copy = document.createElement("canvas");
      copy.width = canvas.width;
      copy.height = canvas.height;
      const context = copy.getContext("2d");
      context.drawImage(canvas, 0, 0);
      const framesRun = Module._VornixFramesRun();
      const time = performance.now();
      const data = context.getImageData(0, 0, copy.width, copy.height).data;
      const rgb = new Uint8Array((data.length / 4) * 3);
      for (let from = 0, to = 0; from < data.length; from += 4, to += 3) {
        rgb[to] = data[from];
        rgb[to + 1] = data[from + 1];
        rgb[to + 2] = data[from + 2];
      }
      let binary = "";
      for (let i = 0; i < rgb.length; i += 8192) {
        binary += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
      }
      return { canvasWidth: canvas.width, canvasHeight: canvas.height, framesRun, time,
               rgb: btoa(binary), cssWidth: canvas.clientWidth,
               cssHeight: canvas.clientHeight, pixelRatio: window.devicePixelRatio };
    });
  }

  // What the visitor sees: a screenshot of the page in device pixels, with the demo frames run
  // before and after it was taken.
  async readScreen(name) {
    await this.buttonHidden();
    const before = await this.page.evaluate(() => Module._VornixFramesRun());
    const png = await this.page.screenshot({ encoding: "base64" });
    const after = await this.page.evaluate(() => Module._VornixFramesRun());
    if (name) {
      mkdirSync(outputDir, { recursive: true });
      writeFileSync(join(outputDir, `${name}.png`), Buffer.from(png, "base64"));
    }
    // Decoded in a page of its own, whose work does not hold the demo's page up.
    this.decoder ??= await this.browser.newPage();
    const screen = await this.decoder.evaluate(async (png) => {
      const bytes = Uint8Array.from(atob(png), (character) => character.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const copy = document.createElement("canvas");
      copy.width = image.width;
      copy.height = image.height;
      const context = copy.getContext("2d");
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, copy.width, copy.height).data;
      let binary = "";
      for (let i = 0; i < data.length; i += 8192) {
        binary += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
      }
      return { width: copy.width, height: copy.height, rgba: btoa(binary) };
    }, png);
    return { ...screen, rgba: Buffer.from(screen.rgba, "base64"), before, after };
  }

  // The frame the canvas holds, which must be exactly a frame of the reference (the caller checks
  // that it is the frame the demo has run up to); and the page as shown: a centred 4:3 picture
  // with black bars beside or above it, whose every pixel is a palette colour (sharp pixels:
  // nothing blended at their edges) and which, read at each frame pixel's centre, is a frame of
  // the reference run while the screenshot was taken.
  async shownFrame(name) {
    const canvas = await this.readCanvas();
    check(canvas.canvasWidth === FRAME_WIDTH && canvas.canvasHeight === FRAME_HEIGHT,
          `the canvas is ${canvas.canvasWidth}x${canvas.canvasHeight}, not the frame's 320x200`);
    const screen = await this.readScreen(name);
    const frames = referenceFrames(Math.max(screen.after + 2 * FRAMES_PER_SECOND, 2100),
                                   this.work);
    const indices = asIndices(Buffer.from(canvas.rgb, "base64"), frames);
    check(indices, "the canvas holds colours that are not palette colours");
    const matches = frames.hashes.get(createHash("sha1").update(indices).digest("hex")) ?? [];
    check(matches.length > 0, `the canvas is none of frames 1-${frames.last} ` +
          `(${canvas.framesRun} frames run)`);

    const { width, height, rgba } = screen;
    let pictureWidth, pictureHeight;
    if (width * 3 > height * 4) {
      pictureHeight = height;
      pictureWidth = Math.floor((height * 4 + 1) / 3);
    } else {
      pictureWidth = width;
      pictureHeight = Math.floor((width * 3 + 2) / 4);
    }
    const left = Math.floor((width - pictureWidth) / 2);
    const top = Math.floor((height - pictureHeight) / 2);
    const rgbAt = (x, y, into, at) => {
      const from = (y * width + x) * 4;
      into[at] = rgba[from];
      into[at + 1] = rgba[from + 1];
      into[at + 2] = rgba[from + 2];
    };
    const row = new Uint8Array(pictureWidth * 3);
    for (let y = top; y < top + pictureHeight; ++y) {
      for (let x = 0; x < pictureWidth; ++x) rgbAt(left + x, y, row, x * 3);
      check(isPaletteColours(row, frames), `the picture's row ${y - top} has colours that are ` +
            "no palette colours: its pixels are blended, not sharp");
    }
    const sampled = new Uint8Array(FRAME_BYTES * 3);
    for (let y = 0; y < FRAME_HEIGHT; ++y) {
      const sy = top + Math.floor(((2 * y + 1) * pictureHeight) / (2 * FRAME_HEIGHT));
      for (let x = 0; x < FRAME_WIDTH; ++x) {
        const sx = left + Math.floor(((2 * x + 1) * pictureWidth) / (2 * FRAME_WIDTH));
        rgbAt(sx, sy, sampled, (y * FRAME_WIDTH + x) * 3);
      }
    }
    const shown = asIndices(sampled, frames);
    check(shown, "the picture on the page shows colours that are not palette colours");
    const shownMatches = frames.hashes.get(createHash("sha1").update(shown).digest("hex")) ?? [];
    check(shownMatches.some((number) => number >= screen.before && number <= screen.after),
          `the page shows frame ${shownMatches.join(",") || "none"} of the reference while ` +
          `frames ${screen.before}-${screen.after} ran (screen ${width}x${height})`);
    // The bars: every pixel outside the picture along the middle row and column.
    let barPixels = 0, litBarPixels = 0;
    const look = (x, y) => {
      const at = (y * width + x) * 4;
      ++barPixels;
      if (rgba[at] | rgba[at + 1] | rgba[at + 2]) ++litBarPixels;
    };
    for (let x = 0; x < width; ++x) if (x < left || x >= left + pictureWidth) look(x, height >> 1);
    for (let y = 0; y < height; ++y) if (y < top || y >= top + pictureHeight) look(width >> 1, y);
    return { ...canvas, width, height, pictureWidth, pictureHeight, left, top, barPixels,
             litBarPixels, matches };
  }

  async screenshot(name) {
    mkdirSync(outputDir, { recursive: true });
    await this.page.screenshot({ path: join(outputDir, `${name}.png`) });
  }

  // The music's level on SDL's audio graph over about a second: an analyser tapped on the
  // node that SDL feeds (its output still goes to the speakers).
  async soundLevel() {
    return this.page.evaluate(async () => {
      const sdl = Module.SDL2;
      const context = sdl?.audioContext;
      if (!context) return { state: "none", rms: 0 };
      if (!window.vornixAnalyser) {
        window.vornixAnalyser = context.createAnalyser();
        window.vornixAnalyser.fftSize = 2048;
        sdl.audio.scriptProcessorNode.connect(window.vornixAnalyser);
      }
      const analyser = window.vornixAnalyser;
      const samples = new Float32Array(analyser.fftSize);
      let sum = 0, count = 0;
      for (let i = 0; i < 20; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        if (context.state === "closed") break;
        analyser.getFloatTimeDomainData(samples);
        for (const value of samples) sum += value * value;
        count += samples.length;
      }
      return { state: context.state, rate: context.sampleRate,
               rms: count ? Math.sqrt(sum / count) : 0 };
    });
  }

  // While the demo plays, the full-screen button hides itself a moment after the pointer last
  // moved, so that it covers no part of the picture.
  async buttonHidden() {
    await this.page.waitForFunction(
      () => getComputedStyle(document.getElementById("fullscreen")).visibility === "hidden",
      { timeout: 5000 });
  }

  async buttonShown() {
    return this.page.evaluate(
      () => getComputedStyle(document.getElementById("fullscreen")).visibility === "visible");
  }

  // The notice the page shows before the demo starts (or instead of it), as a person reads it.
  async startNotice() {
    return this.page.evaluate(() => ({
      text: document.getElementById("start").innerText,
      shown: !document.getElementById("start").classList.contains("hidden"),
      canvasShown: !Module.canvas.classList.contains("hidden"),
    }));
  }

  async pressEscapeAndWaitForTheEnd() {
    await this.page.keyboard.press("Escape");
    await this.page.waitForFunction(
      () => !document.getElementById("ended").classList.contains("hidden"), { timeout: 10000 });
  }

  onlyLoopbackRequests() {
    const others = this.requests.filter((url) => !url.startsWith("http://127.0.0.1:"));
    check(others.length === 0, `the page asked for other addresses: ${others.join(", ")}`);
  }
}

async function withSession(options, body) {
  const session = await Session.open(options);
  try {
    await body(session);
  } finally {
    await session.close();
  }
}

// Two readings of the canvas ten seconds apart give the demo's rate; expectedAnimationRate says
// whether the browser called the page as often as the case needs.
async function seventyFramesASecond(options, expectedAnimationRate) {
  await withSession(options, async (session) => {
    await session.start();
    await sleep(2000);
    const first = await session.shownFrame();
    await sleep(10000);
    const second = await session.shownFrame("web-ten-seconds-later");
    for (const shot of [first, second]) {
      check(shot.matches.includes(shot.framesRun),
            `the canvas shows frame ${shot.matches} after ${shot.framesRun} frames ran`);
    }
    const seconds = (second.time - first.time) / 1000;
    const rate = (second.framesRun - first.framesRun) / seconds;
    const animationFrames = await session.page.evaluate(() => new Promise((resolve) => {
      let count = 0;
      const start = performance.now();
      const step = () => (performance.now() - start < 1000 ? (++count, requestAnimationFrame(step))
                                                            : resolve(count));
      requestAnimationFrame(step);
    }));
    check(Math.abs(rate - FRAMES_PER_SECOND) <= FRAMES_PER_SECOND * 0.03,
          `${rate.toFixed(2)} demo frames a second over ${seconds.toFixed(2)} s`);
    check(expectedAnimationRate(animationFrames),
          `the browser gave ${animationFrames} animation frames a second`);
    const problems = await session.unexpectedProblems();
    check(problems.length === 0, problems.join("\n"));
    console.log(`${rate.toFixed(2)} frames a second over ${seconds.toFixed(2)} s ` +
                `(frames ${first.framesRun} to ${second.framesRun}) on ` +
                `${animationFrames} animation frames a second`);
  });
}

// --- the cases -----------------------------------------------------------------------------

const cases = {
  // Before the gesture the page says what to do and nothing runs; after one click the canvas
  // shows exactly the frame the demo has reached, with bars beside the 4:3 picture, and the
  // music plays on a running AudioContext. Escape ends it: the music stops, the page says the
  // demo has ended, and nothing went wrong on the way.
  async click_starts_picture_and_music_and_escape_ends_them() {
    await withSession({ width: 1000, height: 600 }, async (session) => {
      await session.waitUntilReady();
      const before = await session.page.evaluate(() => ({
        text: document.getElementById("start").innerText,
        framesRun: Module._VornixFramesRun(),
        audio: Boolean(Module.SDL2?.audioContext),
      }));
      check(/click or press a key to start/i.test(before.text), `start notice: ${before.text}`);
      check(before.framesRun === 0 && !before.audio, "the demo ran before the gesture");

      await session.start();
      await sleep(4000);
      const shot = await session.shownFrame("web-running");
      check(shot.matches.includes(shot.framesRun),
            `the canvas shows frame ${shot.matches} after ${shot.framesRun} frames ran`);
      check(shot.width === 1000 && shot.height === 600 && shot.pictureWidth === 800,
            `canvas ${shot.width}x${shot.height}, picture ${shot.pictureWidth} wide`);
      check(shot.litBarPixels === 0, `${shot.litBarPixels} of ${shot.barPixels} bar pixels lit`);

      const sound = await session.soundLevel();
      check(sound.state === "running", `the AudioContext is ${sound.state}`);
      check(sound.rms >= 0.03 && sound.rms <= 0.5, `music level ${sound.rms.toFixed(4)} RMS`);

      // The full-screen button, hidden while the demo plays, comes back when the pointer moves.
      await session.page.mouse.move(20, 20);
      check(await session.buttonShown(), "the button did not come back when the pointer moved");
      await session.buttonHidden();

      await session.pressEscapeAndWaitForTheEnd();
      const ended = await session.page.evaluate(() => ({
        text: document.getElementById("ended").innerText,
        canvasShown: !Module.canvas.classList.contains("hidden"),
        framesRun: Module._VornixFramesRun(),
      }));
      check(/the demo has ended\./i.test(ended.text), `end notice: ${ended.text}`);
      check(!ended.canvasShown, "the canvas is still shown after the end");
      const after = await session.soundLevel();
      check(after.state === "closed" || after.rms === 0,
            `music still playing after Escape (${after.state}, ${after.rms.toFixed(4)} RMS)`);
      await sleep(500);
      const later = await session.page.evaluate(() => Module._VornixFramesRun());
      check(later === ended.framesRun, "frames still run after the end");
      await session.screenshot("web-ended");
      const problems = await session.unexpectedProblems();
      check(problems.length === 0, problems.join("\n"));
      session.onlyLoopbackRequests();
      console.log(`frame ${shot.framesRun} shown; music ${sound.rms.toFixed(3)} RMS at ` +
                  `${sound.rate} Hz; ended cleanly`);
    });
  },

  // Ten seconds apart, the frames the canvas shows are 700 apart, within 3%, on headless
  // Chromium's 60 (or, on a busy machine, fewer) animation frames a second, so that some browser
  // frames must run two demo frames; and each is the frame the demo has run up to. Displays
  // faster than 70 Hz are the frame clock's unit test's (FrameClock.FramesDue...), since
  // headless Chromium does not animate faster than 60 Hz.
  async seventy_frames_a_second_of_real_time() {
    await seventyFramesASecond({}, (rate) => rate < 70);
  },

  // The same where the browser offers WebGL (on its software rasteriser here), which the page
  // leaves unused: its picture goes through a 2D canvas either way.
  async seventy_frames_a_second_where_the_browser_has_webgl() {
    await seventyFramesASecond({ webgl: true }, (rate) => rate < 70);
  },

  // The picture follows the page: made tall, the canvas takes the new size and the 4:3
  // picture sits between bars above and below, still exactly a frame; the full-screen button
  // takes the page to full screen.
  async picture_follows_the_page_size_and_goes_full_screen() {
    await withSession({ width: 800, height: 600 }, async (session) => {
      await session.start();
      await sleep(1500);
      const wide = await session.shownFrame();
      check(wide.width === 800 && wide.height === 600, `canvas ${wide.width}x${wide.height}`);

      await session.page.setViewport({ width: 480, height: 700 });
      await sleep(1000);
      const tall = await session.shownFrame("web-tall-page");
      check(tall.width === 480 && tall.height === 700,
            `after the resize the canvas is ${tall.width}x${tall.height}, not 480x700`);
      check(tall.pictureHeight === 360 && tall.top === 170,
            `picture ${tall.pictureWidth}x${tall.pictureHeight} at ${tall.top}`);
      check(tall.litBarPixels === 0, `${tall.litBarPixels} of ${tall.barPixels} bar pixels lit`);
      check(tall.matches.includes(tall.framesRun), "the resized canvas lags the demo");

      // On a high-density screen the canvas has a pixel per device pixel, not per CSS pixel.
      await session.page.setViewport({ width: 400, height: 300, deviceScaleFactor: 2 });
      await sleep(1000);
      const dense = await session.shownFrame("web-high-density");
      check(dense.width === 800 && dense.height === 600 && dense.cssWidth === 400,
            `at twice the density the canvas is ${dense.width}x${dense.height} for ` +
            `${dense.cssWidth}x${dense.cssHeight} CSS pixels`);
      check(dense.matches.includes(dense.framesRun), "the dense canvas lags the demo");

      await session.page.click("#fullscreen");
      await session.page.waitForFunction(
        () => document.fullscreenElement === document.getElementById("stage"), { timeout: 5000 });
      await sleep(500);
      const full = await session.shownFrame("web-full-screen");
      check(full.matches.includes(full.framesRun), "the full-screen canvas lags the demo");

      // Alt+Enter switches between full screen and the page, as it does on the other builds.
      const fullScreenAfterAltEnter = async () => {
        await session.page.keyboard.down("Alt");
        await session.page.keyboard.press("Enter");
        await session.page.keyboard.up("Alt");
        await sleep(500);
        return session.page.evaluate(() => document.fullscreenElement !== null);
      };
      check(!(await fullScreenAfterAltEnter()), "Alt+Enter did not leave full screen");
      check(await fullScreenAfterAltEnter(), "Alt+Enter did not go back to full screen");
      const problems = await session.unexpectedProblems();
      check(problems.length === 0, problems.join("\n"));
      console.log(`800x600, then 480x700 (picture ${tall.pictureWidth}x${tall.pictureHeight}), ` +
                  `then full screen ${full.width}x${full.height}`);
    });
  },

  // On a phone held sideways a tap starts picture and music; the picture fills the screen's
  // height at 4:3, sharp, and the page neither scrolls nor zooms. The full-screen button comes
  // back on a touch and hides itself again.
  async a_tap_starts_it_on_a_phone_held_sideways() {
    await withSession({ device: "iPhone 13 landscape" }, async (session) => {
      await session.start();
      await sleep(3000);
      const shot = await session.shownFrame("web-phone");
      check(shot.matches.includes(shot.framesRun),
            `the canvas shows frame ${shot.matches} after ${shot.framesRun} frames ran`);
      check(shot.height === 390 * 3 && shot.pictureHeight === shot.height && shot.top === 0,
            `picture ${shot.pictureWidth}x${shot.pictureHeight} at ${shot.top} on a ` +
            `${shot.width}x${shot.height} screen`);
      check(shot.litBarPixels === 0, `${shot.litBarPixels} of ${shot.barPixels} bar pixels lit`);
      const layout = await session.page.evaluate(() => {
        const stage = document.getElementById("stage");
        const scroller = document.scrollingElement;
        return { scale: visualViewport.scale, innerWidth, innerHeight,
                 scrollWidth: scroller.scrollWidth, scrollHeight: scroller.scrollHeight,
                 touchAction: getComputedStyle(stage).touchAction,
                 cssHeight: Module.canvas.getBoundingClientRect().height };
      });
      check(layout.scale === 1, `the page is zoomed ${layout.scale} times`);
      check(layout.scrollWidth <= layout.innerWidth && layout.scrollHeight <= layout.innerHeight,
            `the page scrolls: ${layout.scrollWidth}x${layout.scrollHeight} in ` +
            `${layout.innerWidth}x${layout.innerHeight}`);
      check(layout.touchAction === "none", `touch-action ${layout.touchAction}: a pinch zooms`);
      const sound = await session.soundLevel();
      check(sound.state === "running" && sound.rms >= 0.03,
            `music after the tap: ${sound.state}, ${sound.rms.toFixed(4)} RMS`);

      await session.page.touchscreen.tap(40, 40);
      check(await session.buttonShown(), "the button did not come back on a touch");
      await session.buttonHidden();
      check((await session.page.evaluate(() => Module._VornixFramesRun())) > shot.framesRun,
            "the touch stopped the demo");
      const problems = await session.unexpectedProblems();
      check(problems.length === 0, problems.join("\n"));
      console.log(`tapped on a ${shot.width}x${shot.height} screen: picture ` +
                  `${shot.pictureWidth}x${shot.pictureHeight}, music ${sound.rms.toFixed(3)} RMS`);
    });
  },

  // After a first visit the page starts with its server gone, from what its service worker
  // kept, which it took from the browser's cache (each file crossed the network once). A new
  // version of the worker replaces the kept files' cache with its own.
  async works_offline_after_a_first_visit_and_a_new_version_replaces_its_files() {
    const folder = mkdtempSync(join(tmpdir(), "vornix-web-folder-"));
    try {
      cpSync(webDir, folder, { recursive: true });
      const workerFile = join(folder, "service-worker.js");
      const version = /const version = "([^"]+)"/.exec(readFileSync(workerFile, "utf8"))?.[1];
      check(version, "the service worker names no version");
      await withSession({ folder }, async (session) => {
        const keptCaches = async () => {
          await session.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                             { timeout: 15000 });
          return session.page.evaluate(() => caches.keys());
        };
        await session.waitUntilReady();
        const first = await keptCaches();
        check(first.join() === `vornix-${version}`, `caches after the first visit: ${first}`);
        for (const file of ["vornix.html", "vornix.js", "vornix.wasm", "vobbel.mod"]) {
          const times = session.served.get(`/${file}`) ?? 0;
          check(times === 1, `${file} was sent ${times} times on the first visit`);
        }

        const port = session.server.address().port;
        const offline = async (name) => {
          session.server.close();
          session.server.closeAllConnections();
          await session.page.setOfflineMode(true);
          await session.page.reload({ waitUntil: "load" });
          await session.start();
          await sleep(2000);
          const shot = await session.shownFrame(name);
          check(shot.matches.includes(shot.framesRun), "offline, the canvas lags the demo");
          const sound = await session.soundLevel();
          check(sound.rms >= 0.03, `offline, the music is at ${sound.rms.toFixed(4)} RMS`);
          await session.page.setOfflineMode(false);
          session.server = (await serveFolder(folder, { port })).server;
          return shot;
        };
        const shot = await offline("web-offline");

        const next = `${version}.1`;
        writeFileSync(workerFile, readFileSync(workerFile, "utf8").replace(
          `const version = "${version}"`, `const version = "${next}"`));
        await session.page.reload({ waitUntil: "load" });
        await session.page.waitForFunction(async (name) => {
          const names = await caches.keys();
          return names.length === 1 && names[0] === name;
        }, { timeout: 15000, polling: 200 }, `vornix-${next}`);
        await offline("web-offline-new-version");
        const problems = await session.unexpectedProblems();
        check(problems.length === 0, problems.join("\n"));
        console.log(`offline at frame ${shot.framesRun}; version ${version}'s files replaced ` +
                    `by ${next}'s`);
      });
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  },

  // The page can be added to a home screen: the browser reads its manifest without a fault, and
  // each icon it names is a PNG of the size it says.
  async the_manifest_names_the_demo_and_its_icons() {
    await withSession({}, async (session) => {
      await session.waitUntilReady();
      const cdp = await session.page.createCDPSession();
      const manifest = await cdp.send("Page.getAppManifest");
      check(manifest.url.endsWith("/vornix.webmanifest"), `manifest at ${manifest.url}`);
      check(manifest.errors.length === 0,
            manifest.errors.map((error) => error.message).join("\n"));
      const data = JSON.parse(manifest.data);
      check(data.name === "Vornix" && data.display === "fullscreen" &&
            data.orientation === "landscape", `manifest: ${manifest.data}`);
      const icons = await session.page.evaluate((list) => Promise.all(list.map(async (icon) => {
        const response = await fetch(icon.src);
        const image = await createImageBitmap(await response.blob());
        return { ...icon, served: response.headers.get("content-type"),
                 size: `${image.width}x${image.height}` };
      })), data.icons);
      check(icons.some((icon) => parseInt(icon.sizes, 10) >= 144),
            "no icon of 144 pixels or more, the least a home screen takes");
      for (const icon of icons) {
        check(icon.size === icon.sizes && icon.served === "image/png" && icon.type === icon.served,
              `icon ${icon.src}: ${icon.size} ${icon.served}, said to be ${icon.sizes} ` +
              `${icon.type}`);
      }
      const problems = await session.unexpectedProblems();
      check(problems.length === 0, problems.join("\n"));
      console.log(`manifest with icons ${icons.map((icon) => icon.sizes).join(", ")}`);
    });
  },

  // Without vornix.wasm, or without vornix.js, the page says that the demo could not be loaded,
  // and naming the file; it shows no canvas and a click starts nothing.
  async a_page_without_its_program_says_so() {
    for (const file of ["vornix.wasm", "vornix.js"]) {
      await withSession({ hidden: [file] }, async (session) => {
        await session.page.waitForFunction(
          () => /could not be loaded/.test(document.getElementById("start").innerText),
          { timeout: 15000 });
        const viewport = session.page.viewport();
        await session.page.mouse.click(viewport.width / 2, viewport.height / 2);
        await sleep(500);
        const notice = await session.startNotice();
        check(notice.shown && notice.text.includes(file) && !notice.canvasShown,
              `without ${file} the page says: ${notice.text}`);
        await session.screenshot(`web-without-${file.replace(".", "-")}`);
        console.log(`without ${file}: ${notice.text.split("\n").slice(0, 2).join(" / ")}`);
      });
    }
  },

  // Beside each file a server sends compressed, its brotli and gzip forms, each exactly it.
  async precompressed_files_equal_their_originals() {
    const files = readdirSync(webDir)
      .filter((name) => /\.(html|js|wasm|mod|webmanifest)$/.test(name));
    for (const expected of ["vornix.html", "vornix.js", "vornix.wasm", "vobbel.mod",
                            "service-worker.js", "vornix.webmanifest"]) {
      check(files.includes(expected), `no ${expected} in ${webDir}`);
    }
    for (const name of files) {
      const original = readFileSync(join(webDir, name));
      for (const [suffix, decode] of [["br", brotliDecompressSync], ["gz", gunzipSync]]) {
        const path = join(webDir, `${name}.${suffix}`);
        check(existsSync(path), `no ${name}.${suffix}`);
        check(decode(readFileSync(path)).equals(original), `${name}.${suffix} is not ${name}`);
      }
    }
    console.log(`${files.length} files, each with its .br and .gz`);
  },

  // F12 downloads the frame on the canvas as the Linux build saves it: byte for byte the PNG
  // vornix-capture --png writes for the frame that was shown when the key went down, named
  // after that frame, so that a second shot gets a name of its own. The browser opens nothing
  // of its own on the key (before the start the key starts nothing either), and the demo runs
  // on. The encoder is fetched on the first F12 only, and kept: offline, F12 works too.
  async f12_downloads_the_frame_on_the_canvas_as_an_8_bit_palette_png() {
    await withSession({}, async (session) => {
      const cdp = await session.browser.target().createCDPSession();
      const names = new Map(), finished = new Map();
      cdp.on("Browser.downloadWillBegin", (event) => names.set(event.guid, event.suggestedFilename));
      cdp.on("Browser.downloadProgress", (event) => {
        if (event.state !== "inProgress") finished.set(event.guid, event.state);
      });
      // The frame on the canvas when the key goes down, and what became of the key's default.
      const watchF12 = () => session.page.evaluate(() => {
        window.vornixKeys = [];
        window.addEventListener("keydown", (event) => {
          if (event.key === "F12") window.vornixKeys.push({ shown: Module._VornixFramesRun() });
        }, true);
        window.addEventListener("keydown", (event) => {
          if (event.key === "F12") window.vornixKeys.at(-1).prevented = event.defaultPrevented;
        });
      });
      // Each shot into a folder of its own, so that the browser keeps the name it suggests; the
      // download awaited for up to wait milliseconds.
      let taken = 0;
      const pressF12 = async (wait = 15000) => {
        const folder = join(session.work, `downloads-${++taken}`);
        mkdirSync(folder);
        await cdp.send("Browser.setDownloadBehavior",
                       { behavior: "allow", downloadPath: folder, eventsEnabled: true });
        const downloads = finished.size;
        await session.page.keyboard.press("F12");
        const deadline = Date.now() + wait;
        while (finished.size === downloads && Date.now() < deadline) await sleep(100);
        const guid = [...finished.keys()][downloads];
        const key = await session.page.evaluate(() => window.vornixKeys.at(-1));
        return { folder, guid, name: names.get(guid), state: finished.get(guid), ...key };
      };
      const checkShot = (shot) => {
        check(shot.state === "completed", `F12 number ${taken} gave no finished download`);
        check(shot.prevented, "F12 was left to the browser (its default not prevented)");
        const number = Number(/^vornix-frame-(\d+)\.png$/.exec(shot.name)?.[1]);
        check(number === shot.shown,
              `the download ${shot.name} is not named after frame ${shot.shown}, the one shown`);
        const downloaded = readFileSync(join(shot.folder, shot.name));
        mkdirSync(outputDir, { recursive: true });
        writeFileSync(join(outputDir, `web-f12-${taken}.png`), downloaded);
        execFileSync(capture, ["--frames", `${number}`, "--png", join(session.work, "ref-%d.png")],
                     { stdio: ["ignore", "ignore", "inherit"], timeout: 120000 });
        const expected = readFileSync(join(session.work, `ref-${number}.png`));
        // IHDR: 320x200, 8 bits, colour type 3 (palette).
        check(downloaded.readUInt32BE(16) === 320 && downloaded.readUInt32BE(20) === 200 &&
              downloaded[24] === 8 && downloaded[25] === 3,
              `${shot.name} is no 320x200 8-bit palette PNG`);
        check(downloaded.equals(expected),
              `${shot.name} (${downloaded.length} bytes) differs from vornix-capture's frame ` +
              `${number} (${expected.length} bytes)`);
      };

      await session.waitUntilReady();
      await watchF12();
      // Before the demo starts F12 starts nothing, and saves nothing.
      const early = await pressF12(1000);
      const framesBeforeStart = await session.page.evaluate(() => Module._VornixFramesRun());
      check(early.prevented && framesBeforeStart === 0 && early.guid === undefined,
            `F12 before the start: default prevented ${early.prevented}, ` +
            `${framesBeforeStart} frames run, download ${early.name}`);
      await session.start();
      await session.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                         { timeout: 15000 });
      const encoderFiles = ["/vornix-png.js", "/vornix-png.wasm"];
      const fetched = () => encoderFiles.map((file) => session.served.get(file) ?? 0);
      const shots = [];
      for (const pause of [1500, 1000]) {
        await sleep(pause);
        check(fetched().every((times) => times === (shots.length ? 1 : 0)),
              `before F12 number ${shots.length + 1} the encoder was sent ${fetched()} times`);
        shots.push(await pressF12());
        checkShot(shots.at(-1));
      }
      check(shots[0].name !== shots[1].name, `both shots are named ${shots[0].name}`);
      check(fetched().every((times) => times === 1), `the encoder was sent ${fetched()} times`);
      const before = await session.page.evaluate(() => Module._VornixFramesRun());
      await sleep(500);
      const after = await session.shownFrame();
      check(after.framesRun > before && after.matches.includes(after.framesRun),
            "the demo did not run on after the shots");

      // Offline, from what the service worker kept.
      session.server.close();
      session.server.closeAllConnections();
      await session.page.setOfflineMode(true);
      await session.page.reload({ waitUntil: "load" });
      await session.waitUntilReady();
      await watchF12();
      await session.start();
      await sleep(1000);
      const offline = await pressF12();
      checkShot(offline);
      const problems = await session.unexpectedProblems();
      check(problems.length === 0, problems.join("\n"));
      console.log(`F12 at frames ${shots.map((shot) => shot.shown).join(" and ")}, and offline ` +
                  `at ${offline.shown}: ${[...shots, offline].map((shot) => shot.name).join(", ")}, ` +
                  "each vornix-capture's bytes");
    });
  },

  // Without the screenshot encoder on the server, F12 says on the console that the frame was not
  // saved and why, the demo runs on, and a later F12 tries again.
  async f12_without_the_encoder_says_so_and_the_demo_runs_on() {
    for (const file of ["vornix-png.js", "vornix-png.wasm"]) {
      await withSession({ hidden: [file] }, async (session) => {
        const said = [];
        session.page.on("console", (message) => {
          if (/^vornix: /.test(message.text())) said.push(message.text());
        });
        await session.start();
        const askedFor = [];
        for (const attempt of [1, 2]) {
          await sleep(1000);
          await session.page.keyboard.press("F12");
          const deadline = Date.now() + 10000;
          while (said.length < attempt && Date.now() < deadline) await sleep(100);
          check(said.length === attempt && /^vornix: frame \d+ not saved: ./.test(said.at(-1)),
                `without ${file}, F12 number ${attempt} said: ${said.join(" / ") || "nothing"}`);
          askedFor.push(session.served.get(`/${file}`) ?? 0);
        }
        check(askedFor[0] > 0 && askedFor[1] > askedFor[0],
              `${file} was asked for ${askedFor.join(", then ")} times: not tried again`);
        await sleep(500);
        const shot = await session.shownFrame();
        check(shot.matches.includes(shot.framesRun), `without ${file} the demo stopped`);
        const problems = await session.unexpectedProblems([/404/]);
        check(problems.length === 0, problems.join("\n"));
        console.log(`without ${file}: ${said.at(-1)}`);
      });
    }
  },

  // Without the module beside the page the demo runs as always, silently, and ends cleanly.
  async missing_module_runs_silently() {
    await withSession({ hidden: ["vobbel.mod"] }, async (session) => {
      await session.start();
      await sleep(2000);
      const shot = await session.shownFrame();
      check(shot.matches.includes(shot.framesRun), "the canvas lags the demo");
      const sound = await session.soundLevel();
      check(sound.state === "none" || sound.rms === 0,
            `sound without a module: ${sound.state}, ${sound.rms} RMS`);
      await session.pressEscapeAndWaitForTheEnd();
      // The browser itself reports the missing file; nothing else may go wrong.
      const problems = await session.unexpectedProblems([/404.*vobbel\.mod/s]);
      check(problems.length === 0, problems.join("\n"));
      console.log(`frame ${shot.framesRun} shown without music`);
    });
  },
};

const name = process.argv[2];
// The build asks for the cases, so that each is a test of its own.
if (name === "--list") {
  console.log(Object.keys(cases).join("\n"));
  process.exit(0);
}
if (!cases[name]) {
  console.error(`usage: page_test.mjs CASE\ncases: ${Object.keys(cases).join(", ")}`);
  process.exit(2);
}
check(webDir && capture, "VORNIX_WEB_DIR and VORNIX_CAPTURE must be set");
if (!existsSync(capture)) {
  console.error(`${name}: FAILED: no vornix-capture at ${capture}: build the native preset first`);
  process.exit(1);
}
try {
  await cases[name]();
  console.log(`${name}: passed`);
} catch (error) {
  console.error(`${name}: FAILED: ${error instanceof Failure ? error.message : error.stack}`);
  process.exitCode = 1;
}
