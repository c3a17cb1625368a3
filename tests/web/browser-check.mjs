// The browser build in headless Chromium: serves build/web on 127.0.0.1, lets
// the auto-player play the page for a number of frames at a fixed step, and
// checks that it drew with WebGL2 without errors, opened the sound device,
// printed the same summary line as the native headless run of the same seed,
// and that its saved progress is still there after the browser restarts.
//   node tests/web/browser-check.mjs --web build/web --native build/release/app/upsling \
//        [--seed 1] [--frames 300] [--screenshot FILE] [--playwright DIR]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { CHROMIUM, CHROMIUM_ARGS, holdSoundUntilGesture, loadPlaywright, pageReader } from "./chromium.mjs";

const opts = { seed: "1", frames: "300", screenshot: "", web: "build/web", native: "", playwright: "" };
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const { chromium } = loadPlaywright(opts.playwright);

const failures = [];
const pageFirstFrames = [];
const fail = (text) => { failures.push(text); console.log("FAIL " + text); };

// A headless run of the same seed (native, or the node build): the summary
// the page must print.
function headlessSummary(command, prefix, frames = opts.frames) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "upsling-headless-"));
  const run = spawnSync(command[0], [...command.slice(1), "--headless", "--bot", "--seed", opts.seed,
                                     "--frames", frames, "--data-dir", dir], { encoding: "utf8" });
  fs.rmSync(dir, { recursive: true, force: true });
  if (run.status !== 0) throw new Error(prefix + " run failed: " + run.stderr);
  return run.stdout.trim().split("\n").pop();
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(path.resolve(root), path.normalize(name === "/" ? "/index.html" : name));
    if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function play(browser, frames, label) {
  const url = `http://127.0.0.1:${server.address().port}/index.html?seed=${opts.seed}&bot&fixed-step&frames=${frames}`;
  const page = await browser.newPage();
  await page.addInitScript(holdSoundUntilGesture);
  const read = await pageReader(page);
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  const started = Date.now();
  await page.goto(url, { timeout: 60000 });
  // Generous: a loaded CI machine runs swiftshader slowly. On a time-out the
  // reason and the page's last lines say where it stopped.
  const limit = Number(process.env.UPSLING_PAGE_TIMEOUT_MS || 240000);
  try {
    await read.until("window.upslingResult !== undefined", limit);
  } catch (e) {
    const state = await read(`({ firstFrame: window.upslingFirstFrameMs !== undefined,
                                 loading: document.getElementById("loading")?.style.display !== "none" })`)
      .catch(() => ({}));
    const where = state.loading ? "still loading its data" : state.firstFrame ? "drawing frames" : "started, no frame drawn";
    throw new Error(`${label}: the page did not finish its ${frames}-frame run within ${limit / 1000} s ` +
                    `(${where}); its last console lines:\n  ` + log.slice(-10).join("\n  "));
  }
  const result = await read("window.upslingResult");
  const firstFrameMs = await read("window.upslingFirstFrameMs");
  // The last save's copy to IndexedDB has finished before the browser goes.
  await read.until("(window.upslingSaves || 0) > 0", 30000)
    .catch(() => fail(label + ": the data folder was never copied to IndexedDB"));
  const webgl = await read(`(() => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    return gl ? gl.getParameter(gl.VERSION) : "";
  })()`);
  // Sound: the browser holds the audio context until the player touches the
  // page; a click on the finished page (the run is over, so it changes no
  // result) must start it.
  const audioState = () => read(`(() => {
    const sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext.state : "none";
  })()`);
  const audioBefore = await audioState();
  await page.mouse.click(180, 320);
  // The page logs its resume once the context runs: wait for that line.
  for (let waited = 0; waited < 15000 && !log.some((l) => /^upsling: sound started/.test(l)); waited += 100) {
    await page.waitForTimeout(100);
  }
  const audio = { before: audioBefore, after: await audioState() };
  console.log(`${label}: ${result.summary}`);
  console.log(`${label}: first frame ${Math.round(firstFrameMs)} ms after navigation, run ${Date.now() - started} ms, ${webgl}`);
  pageFirstFrames.push(Math.round(firstFrameMs));
  return { page, log, result, firstFrameMs, webgl, audio };
}

const expected = opts.native ? headlessSummary([opts.native], "native") : "";
if (expected) console.log("native: " + expected);
const nodeBuild = path.join(opts.web, "app", "upsling.js");
if (fs.existsSync(nodeBuild)) {
  const t0 = Date.now();
  const fromNode = headlessSummary([process.execPath, "--no-experimental-fetch", nodeBuild, "--assets",
                                    path.join(path.dirname(new URL(import.meta.url).pathname), "..", "..", "assets")],
                                   "node");
  console.log(`node: ${fromNode} (${Date.now() - t0} ms)`);
  if (expected && fromNode !== expected) fail("the node build's summary differs from the native run's");
}
const server = await serve(opts.web);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "upsling-chromium-"));
const launch = () => chromium.launchPersistentContext(profile, {
  executablePath: CHROMIUM, headless: true,
  viewport: { width: 360, height: 640 }, deviceScaleFactor: 1,
  // The browser's own autoplay policy stays: sound must wait for a gesture.
  args: [...CHROMIUM_ARGS, "--autoplay-policy=user-gesture-required"],
});
let browser;
try {
  browser = await launch();
} catch (e) {
  console.log("browser check: failed: Chromium did not start (" + String(e.message).split("\n")[0] + ")");
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(1);
}
try {
  const first = await play(browser, opts.frames, "browser");
  if (first.result.code !== 0) fail("the page ended with code " + first.result.code + ": " + first.result.summary);
  if (!first.webgl.startsWith("WebGL 2")) fail("no WebGL2 context: " + first.webgl);
  if (expected && first.result.summary !== expected) fail("summary differs from the native run's");
  const problems = first.log.filter((l) => /error|shader|abort|exception/i.test(l) && !/no error/i.test(l));
  for (const p of problems) fail("console: " + p);
  // The remote configuration came over the browser's fetch from the page's origin.
  const remote = first.log.find((l) => /Remote data loaded and ready/.test(l));
  const version = first.log.find((l) => /---remoteVersion : /.test(l));
  if (!remote || !version || !/local-1/.test(version)) {
    fail("the remote configuration beside the page was not fetched and activated");
  } else {
    console.log("browser: remote configuration fetched from the page's origin (" + version.replace(/^.*---/, "") + ")");
  }
  const opened = first.log.find((l) => /Audio device open: emscripten driver/.test(l));
  if (!opened) fail("the game never opened the browser's sound device (no 'Audio device open' line)");
  else console.log("browser: " + opened.replace(/^\[info\] /, ""));
  for (const l of first.log.filter((l) => /running silent|dummy audio/i.test(l))) fail("the game ran silent: " + l);
  // The browser runs with the gesture policy: no sound before the click, the
  // game says so, and the page's own resume on the click starts it.
  if (opened && !/suspended until the player touches the page/.test(opened))
    fail("the game's sound line does not say the browser holds the sound until a gesture: " + opened);
  if (first.audio.before !== "suspended") fail(`sound was ${first.audio.before} before any gesture, not suspended`);
  const started = first.log.find((l) => /^upsling: sound started \(audio context running/.test(l));
  if (first.audio.after !== "running" || !started) {
    fail(`a click did not start the sound (audio context ${first.audio.before}, then ${first.audio.after}` +
         (started ? "" : ", no 'sound started' line from the page's resume") + ")");
  } else {
    console.log(`browser: sound ${first.audio.before} until the click, then running (${started})`);
  }
  if (opts.screenshot) await first.page.screenshot({ path: opts.screenshot });
  const before = JSON.parse(first.result.summary);
  await browser.close();

  // A new browser on the same profile: the saved progress must come back. A
  // shorter second run starts from the first one's gems and collects what a
  // fresh run of its length does.
  browser = await launch();
  const shortFrames = "120";
  const second = await play(browser, shortFrames, "browser again");
  const after = JSON.parse(second.result.summary);
  const fresh = opts.native ? JSON.parse(headlessSummary([opts.native], "native", shortFrames)) : { gems: 0 };
  if (!(before.gems > 0 && after.gems === before.gems + fresh.gems))
    fail(`gems not kept across a browser restart (${before.gems}, then ${after.gems}; expected ${before.gems + fresh.gems})`);
  await browser.close();
} catch (e) {
  fail(e.message);
  await browser.close().catch(() => {});
} finally {
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
// First frame: the page (from navigation) against the native game's cold
// start in a virtual display, on this machine. A figure, not a pass mark.
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
if (opts.native && pageFirstFrames.length && spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0) {
  const native = [];
  for (let i = 0; i < 3; i++) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "upsling-window-"));
    const run = spawnSync("xvfb-run", ["-a", opts.native, "--bot", "--fixed-step", "--seed", opts.seed, "--frames", "30",
                                       "--data-dir", dir], { encoding: "utf8" });
    fs.rmSync(dir, { recursive: true, force: true });
    const m = /first frame (\d+) ms after start/.exec(run.stderr + run.stdout);
    if (m) native.push(Number(m[1]));
  }
  if (native.length) {
    const page = median(pageFirstFrames), desk = median(native);
    console.log(`first frame: page ${page} ms after navigation (median of ${pageFirstFrames.join(", ")}), ` +
                `native ${desk} ms after start (median of ${native.join(", ")}): ${(page / desk).toFixed(2)}x`);
  }
}
if (failures.length) {
  console.log(`browser check: ${failures.length} problem(s)`);
  process.exit(1);
}
console.log("browser check: passed");
