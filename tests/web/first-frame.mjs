// Where the page's first frame goes: loads build/web in headless Chromium a
// number of times and prints, for each moment from navigation start to the
// first frame drawn, the median and every load, then the native game's start
// to its first frame in a virtual display on the same machine.
//   node tests/web/first-frame.mjs [--web build/web] [--native build/release/app/upsling]
//        [--runs 5] [--warm] [--baseline DIR] [--trace FILE.json]
// Cold: every load gets a new browser (an empty HTTP cache, compiled code
// cache and GPU shader cache), as the native runs get a new data folder,
// whose GPU side has started before the page is opened.
// --warm: one unmeasured load first, then every load in that browser.
// --baseline: another page folder (an older build), loaded in turn with
// --web so that both see the same machine load; the ratio is printed.
// --trace: a Chromium performance trace of the last load, for chrome://tracing.
// UPSLING_CHROMIUM_FLAGS adds flags to the browser's command line.
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const opts = { web: "build/web", native: "build/release/app/upsling", runs: "5", warm: "", baseline: "", trace: "" };
for (let i = 2; i < process.argv.length; i++) {
  const key = process.argv[i].replace(/^--/, "");
  if (key === "warm") opts.warm = "1";
  else opts[key] = process.argv[++i];
}
const cache = process.env.UPSLING_WEB_CACHE ||
  path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), ".cache"), "upsling-web");
const require = createRequire(path.join(cache, "node", "node_modules", "x.js"));
const { chromium } = require("playwright-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".json": "application/json" };
function serve(dir) {
  const root = path.resolve(dir);
  return new Promise((resolve) => {
    const s = http.createServer((req, res) => {
      const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
      const file = path.join(root, path.normalize(name === "/" ? "/index.html" : name));
      if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        res.writeHead(404).end();
        return;
      }
      // Validators as a static file server sends them, so a warm load reuses
      // the browser's cache (and the compiled code it keeps with it).
      const modified = fs.statSync(file).mtime.toUTCString();
      if (req.headers["if-modified-since"] === modified) {
        res.writeHead(304).end();
        return;
      }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                           "Last-Modified": modified, "Cache-Control": "no-cache" });
      fs.createReadStream(file).pipe(res);
    });
    s.listen(0, "127.0.0.1", () => resolve(s));
  });
}

const launch = () => chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--no-sandbox",
         ...(process.env.UPSLING_CHROMIUM_FLAGS || "").split(" ").filter(Boolean)],
});

// A player's browser is already running: its GPU side has started before
// the page is opened. A WebGL context on a blank page of another context
// waits for that, and leaves the page's caches empty.
async function gpuReady(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.setContent("<canvas></canvas>");
  await page.evaluate(() => !!document.querySelector("canvas").getContext("webgl2"));
  await context.close();
}

// One load: the moments in ms after navigation start, and the console lines.
async function load(browser, context, url, trace) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const lines = [];
  await cdp.send("Runtime.enable");
  cdp.on("Runtime.consoleAPICalled", (e) => {
    lines.push({ at: e.timestamp, text: e.args.map((a) => a.value ?? a.description ?? "").join(" ") });
  });
  if (trace) await browser.startTracing(page, { path: trace, screenshots: false });
  await page.goto(url, { timeout: 60000 });
  await page.waitForFunction(() => window.upslingResult !== undefined, null, { timeout: 120000 });
  const m = await page.evaluate(() => {
    const ends = {};
    for (const e of performance.getEntriesByType("resource")) ends[e.name.replace(/^.*\//, "").replace(/\?.*$/, "")] = e.responseEnd;
    const marks = {};
    for (const e of performance.getEntriesByType("mark")) marks[e.name] = e.startTime;
    const nav = performance.getEntriesByType("navigation")[0];
    return { origin: performance.timeOrigin, html: nav.responseEnd, ends, marks, first: window.upslingFirstFrameMs };
  });
  if (trace) await browser.stopTracing();
  await cdp.detach();
  await page.close();
  return {
    html: m.html, js: m.ends["index.js"], wasm: m.ends["index.wasm"], data: m.ends["index.data"],
    ...m.marks, first: m.first, log: lines.map((l) => ({ at: l.at - m.origin, text: l.text })),
  };
}

// A page folder under test: its server, its loads, its warm browser.
const builds = [{ name: opts.baseline ? "page" : "", dir: opts.web, runs: [] }];
if (opts.baseline) builds.push({ name: "baseline", dir: opts.baseline, runs: [] });
for (const b of builds) {
  b.server = await serve(b.dir);
  b.url = `http://127.0.0.1:${b.server.address().port}/index.html?seed=1&bot&fixed-step&frames=3`;
}
try {
  const count = Number(opts.runs);
  for (let i = 0; i < count; i++) {
    // Taking turns, the first one changing, so neither always goes first.
    const order = i % 2 ? [...builds].reverse() : builds;
    for (const b of order) {
      const trace = i === count - 1 && b === builds[0] ? opts.trace : "";
      if (!opts.warm) {
        const browser = await launch();
        await gpuReady(browser);
        const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
        try {
          b.runs.push(await load(browser, context, b.url, trace));
        } finally {
          await browser.close();
        }
        continue;
      }
      if (!b.browser) {
        b.browser = await launch();
        b.context = await b.browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
        await gpuReady(b.browser);
        await load(b.browser, b.context, b.url, "");
      }
      b.runs.push(await load(b.browser, b.context, b.url, trace));
    }
  }
} finally {
  for (const b of builds) {
    if (b.browser) await b.browser.close();
    b.server.close();
  }
}

const median = (xs) => {
  const v = xs.filter((x) => typeof x === "number").sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
};
const steps = [
  ["html", "page received"],
  ["js", "loader script downloaded"],
  ["wasm", "code downloaded"],
  ["data", "data downloaded"],
  ["upsling:main", "code compiled and instantiated, main entered"],
  ["upsling:built", "game built"],
  ["upsling:opened", "window, renderer and fonts ready"],
  ["first", "first frame drawn"],
];
for (const b of builds) {
  console.log(`${b.name || "page"} ${b.dir} (${opts.warm ? "warm" : "cold"}, ${b.runs.length} loads), ms after navigation start:`);
  for (const [key, label] of steps) {
    const xs = b.runs.map((r) => r[key]);
    if (xs.every((x) => x === undefined)) continue;
    console.log(`  ${label.padEnd(50)} ${String(Math.round(median(xs))).padStart(6)}   (${xs.map((x) => Math.round(x)).join(", ")})`);
  }
}
console.log("console lines of the last load:");
for (const l of builds[0].runs[builds[0].runs.length - 1].log.slice(0, 30)) {
  console.log(`  ${String(Math.round(l.at)).padStart(6)} ${l.text.slice(0, 110)}`);
}
const page = median(builds[0].runs.map((r) => r.first));
if (opts.baseline) {
  const base = median(builds[1].runs.map((r) => r.first));
  console.log(`first frame: page ${Math.round(page)} ms / baseline ${Math.round(base)} ms = ${(page / base).toFixed(2)}x`);
}

// Native: the game's own figure, from main to the end of its first frame, in
// a virtual display with a new data folder each time.
if (opts.native && fs.existsSync(opts.native) && spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0) {
  const native = [];
  for (let i = 0; i < builds[0].runs.length; i++) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "upsling-window-"));
    const run = spawnSync("xvfb-run", ["-a", opts.native, "--bot", "--fixed-step", "--seed", "1", "--frames", "3",
                                       "--data-dir", dir], { encoding: "utf8" });
    fs.rmSync(dir, { recursive: true, force: true });
    const m = /first frame (\d+) ms after start/.exec(run.stderr + run.stdout);
    if (m) native.push(Number(m[1]));
  }
  const desk = median(native);
  console.log(`native: first frame ${desk} ms after start (median of ${native.join(", ")})`);
  console.log(`first frame: page ${Math.round(page)} ms / native ${desk} ms = ${(page / desk).toFixed(2)}x`);
}
