// The page as a phone's player meets it, in headless Chromium emulating a
// phone (390×844 CSS pixels at device scale 3, touch), served by the shipped
// server (scripts/serve-web) with its precompressed files:
// - the first visit: bytes over the wire, the manifest and icons, the service
//   worker, and no installability errors from the browser;
// - touch drags through a run; a hidden page pauses behind the pause popup,
//   goes silent and waits (its idle countdown too); vibration follows the
//   pause popup's toggle;
// - two tabs: the second waits and says so, takes over on "Play here", and
//   no gem is lost or written back by the old tab;
// - a new build (faked in a copy of the folder) replaces the kept copy;
// - offline after one visit: the server stopped, the game still starts;
// - screenshots of portrait play, the pause popup, a phone held sideways
//   and a desktop window, written to --shots DIR for a person to look at.
//   node tests/web/phone-check.mjs [--web build/web] [--shots DIR] [--playwright DIR]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { CHROMIUM, CHROMIUM_ARGS, holdSoundUntilGesture, loadPlaywright, pageReader } from "./chromium.mjs";

const opts = { web: "build/web", shots: "", playwright: "" };
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const { chromium } = loadPlaywright(opts.playwright);
const root = path.join(path.dirname(new URL(import.meta.url).pathname), "..", "..");
const shots = opts.shots || opts.web;
const MAX_FIRST_VISIT_BYTES = 2.5e6;
const PAGE_LIMIT_MS = Number(process.env.UPSLING_PAGE_TIMEOUT_MS || 120000);
const started = Date.now();

const failures = [];
const fail = (text) => { failures.push(text); console.log("FAIL " + text); };
const check = (ok, text) => { if (!ok) fail(text); return ok; };
const say = (text) => console.log(`phone: ${text}`);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The shipped server, on a free port; every answer it logs is counted.
function startServer(dir) {
  const server = spawn("python3", [path.join(root, "scripts", "serve-web"), "--port", "0", "--log", dir],
                       { stdio: ["ignore", "pipe", "pipe"] });
  server.answers = [];
  let rest = "";
  server.stderr.on("data", (chunk) => {
    rest += chunk;
    const lines = rest.split("\n");
    rest = lines.pop();
    for (const line of lines) {
      const m = /^serve: (\S+) (\S+) (\d+) (\S+) (\d+)$/.exec(line);
      if (m) server.answers.push({ path: m[2], status: Number(m[3]), coding: m[4], bytes: Number(m[5]) });
      else if (line.trim()) console.log("server: " + line);
    }
  });
  return new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => { server.url = String(d).trim(); resolve(server); });
    server.once("exit", (code) => reject(new Error("scripts/serve-web ended with " + code)));
  });
}

// Where a point of the game's 1080×1920 canvas (origin bottom left) is on
// the page: the play area is the largest 9:16 rectangle, centred.
async function canvasPoint(read, x, y) {
  const { w, h } = await read("({ w: innerWidth, h: innerHeight })");
  const width = Math.min(w, h * 9 / 16), height = width * 16 / 9;
  return { x: (w - width) / 2 + x / 1080 * width, y: (h - height) / 2 + (1 - y / 1920) * height };
}

// Real touches, through the browser's input pipeline.
async function drag(read, from, to, steps = 6) {
  const a = await canvasPoint(read, from[0], from[1]), b = await canvasPoint(read, to[0], to[1]);
  const touch = (type, p) => read.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  await touch("touchStart", a);
  for (let i = 1; i <= steps; i++) {
    await sleep(30);
    await touch("touchMove", { x: a.x + (b.x - a.x) * i / steps, y: a.y + (b.y - a.y) * i / steps });
  }
  await sleep(30);
  await touch("touchEnd", null);
}
const tap = (read, x, y) => drag(read, [x, y], [x, y], 0);

async function phonePage(context, url, viewport = null) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const read = await pageReader(page);
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("page error: " + e.message));
  await page.goto(url, { timeout: 60000 });
  return { page, read };
}
const state = (read) => read("window.upslingState && window.upslingState()");
const firstFrame = (read) => read.until("window.upslingFirstFrameMs !== undefined", PAGE_LIMIT_MS);

// The page as if the player switched away: the visibility the browser
// reports, its event, and then a frozen page (no frames, no timers) for a
// while, as a phone does with a background tab.
async function away(read, ms) {
  const set = (hidden) => read(`(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? "hidden" : "visible"}" });
    document.dispatchEvent(new Event("visibilitychange"));
  })()`);
  await set(true);
  const hidden = { state: await state(read), audio: await read("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'") };
  let frozen = true;
  await read.cdp.send("Page.setWebLifecycleState", { state: "frozen" }).catch(() => { frozen = false; });
  await sleep(ms);
  if (frozen) await read.cdp.send("Page.setWebLifecycleState", { state: "active" });
  await set(false);
  return { ...hidden, frozen };
}

// A copy of the page folder, so that a new build can be faked in it.
const served = fs.mkdtempSync(path.join(os.tmpdir(), "upsling-phone-web-"));
const PAGE_FILES = /^(index\.(html|js|wasm|data)|sw\.js|manifest\.webmanifest|remote_config\.json|(icon|favicon|apple-touch-icon)[\w-]*\.png)(\.br|\.gz)?$/;
for (const name of fs.readdirSync(opts.web).filter((n) => PAGE_FILES.test(n))) {
  fs.copyFileSync(path.join(opts.web, name), path.join(served, name));
}
const server = await startServer(served);
const base = server.url;
say(`serving ${opts.web} at ${base} with scripts/serve-web`);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "upsling-phone-"));
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
let context, desktop;
try {
  // A persistent profile, as a player's browser has (installability is not
  // judged in an incognito one).
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, headless: true, ...phone, args: [...CHROMIUM_ARGS, "--autoplay-policy=user-gesture-required"],
  });
  await context.addInitScript(holdSoundUntilGesture);
  // Every buzz the page asks for.
  await context.addInitScript(() => {
    window.upslingVibrations = 0;
    navigator.vibrate = () => { window.upslingVibrations += 1; return true; };
  });
  for (const p of context.pages()) await p.close();

  // ---- The first visit.
  const a = await phonePage(context, base + "index.html");
  await firstFrame(a.read);
  say(`first frame ${Math.round(await a.read("window.upslingFirstFrameMs"))} ms after navigation`);
  await a.read.until("navigator.serviceWorker.controller !== null", 30000)
    .catch(() => fail("no service worker controls the page after its first visit"));
  const cached = await a.read(`caches.keys().then((keys) => Promise.all(keys.map((k) => caches.open(k)
      .then((c) => c.keys()).then((r) => r.map((q) => new URL(q.url).pathname))))).then((all) => all.flat())`);
  for (const f of ["/index.html", "/index.js", "/index.wasm", "/index.data"]) {
    check(cached.includes(f), `the service worker did not keep ${f} for offline play (kept: ${cached.join(", ")})`);
  }
  const installability = await a.read.cdp.send("Page.getInstallabilityErrors");
  const errors = installability.installabilityErrors.map((e) => e.errorId);
  if (check(errors.length === 0, "the browser would not install the page: " + errors.join(", "))) {
    say("installable: Chromium reports no installability errors");
  }
  const manifest = await a.read(`fetch("manifest.webmanifest").then((r) => r.json())`);
  check(manifest.display === "standalone" && manifest.orientation === "portrait" && manifest.short_name &&
        /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color),
        "the manifest lacks a short name, standalone display, portrait orientation or its colours");
  for (const size of ["192x192", "512x512"]) {
    const icon = manifest.icons.find((i) => i.sizes === size && (i.purpose || "any").includes("any"));
    const ok = icon && await a.read(`new Promise((done) => { const i = new Image();
      i.onload = () => done(i.naturalWidth + "x" + i.naturalHeight === "${size}"); i.onerror = () => done(false);
      i.src = ${JSON.stringify(icon ? icon.src : "")}; })`);
    check(ok, `no ${size} icon that loads at its size`);
  }
  check(manifest.icons.some((i) => i.purpose === "maskable"), "no maskable icon");
  await sleep(1000);
  const missing = server.answers.filter((r) => r.status === 404).map((r) => r.path);
  check(missing.length === 0, "the first visit asked for files that are not there: " + missing.join(", "));
  const bytes = server.answers.reduce((sum, r) => sum + r.bytes, 0);
  const raw = ["index.html", "index.js", "index.wasm", "index.data"].reduce((s, f) => s + fs.statSync(path.join(opts.web, f)).size, 0);
  say(`first visit: ${(bytes / 1e6).toFixed(2)} MB over the wire in ${server.answers.length} answers ` +
      `(the page, code and data are ${(raw / 1e6).toFixed(2)} MB uncompressed; service worker included)`);
  check(bytes <= MAX_FIRST_VISIT_BYTES, `the first visit took ${bytes} bytes, above ${MAX_FIRST_VISIT_BYTES}`);
  const compressed = server.answers.filter((r) => /index\.(wasm|data|js)$/.test(r.path) && r.status === 200);
  check(compressed.length > 0 && compressed.every((r) => r.coding === "br"), "code and data did not come Brotli-compressed");

  // ---- Touch play: the first drag on the first floor starts the run.
  const landings = async (n, ms) => {
    for (let i = 0; i < 6 && (await state(a.read)).floors < n; i++) {
      await drag(a.read, [540, 1000], [540, 640]);
      for (const end = Date.now() + ms; Date.now() < end && (await state(a.read)).floors < n;) await sleep(100);
    }
    return (await state(a.read)).floors >= n;
  };
  check(await landings(1, 4000), "touch drags never landed the ball on the next floor");
  const soundLines = a.page.log.filter((l) => /^upsling: sound started/.test(l)).length;
  check(soundLines === 1, `the first touches logged "sound started" ${soundLines} times, not once`);
  check(await a.read("window.upslingVibrations") === 0, "the phone vibrated with the vibration toggle off");
  check(await a.read("scrollX === 0 && scrollY === 0 && document.scrollingElement.scrollTop === 0"),
        "the drags scrolled the page");
  await sleep(1500);
  if (shots) await a.page.screenshot({ path: path.join(shots, "phone-portrait.png") });

  // ---- Away and back: the pause popup waits, silent; the idle countdown too.
  const before = await state(a.read);
  const audioBefore = await a.read("Module.SDL2.audioContext.state");
  const idle = 5000;
  const gone = await away(a.read, idle + 1500);
  await sleep(800);
  const after = await state(a.read);
  check(gone.state.popups === before.popups + 1, `hiding the page opened no popup (popups ${before.popups}, then ${gone.state.popups})`);
  check(gone.audio !== "running", `the sound went on while hidden (audio context ${gone.audio})`);
  check(after.deaths === before.deaths, "the ball died while the page was away or at once on its return");
  check(after.popups === gone.state.popups, "the return closed or opened popups");
  const audioAfter = await a.read("Module.SDL2.audioContext.state");
  check(audioBefore !== "running" || audioAfter === "running", `the sound did not come back (audio context ${audioAfter})`);
  say(`hidden ${idle + 1500} ms (${gone.frozen ? "frozen" : "not frozen"}): pause popup opened, audio ${audioBefore} -> ` +
      `${gone.audio} -> ${audioAfter}, deaths ${before.deaths} -> ${after.deaths}`);
  if (shots) await a.page.screenshot({ path: path.join(shots, "phone-paused.png") });

  // Vibration on in the pause popup, resume, and shots buzz; then the idle
  // countdown (running again) or a miss ends the life.
  await tap(a.read, 680, 520);
  await sleep(400);
  await tap(a.read, 540, 1080);
  await sleep(400);
  await landings(after.floors + 1, 4000);
  const buzzes = await a.read("window.upslingVibrations");
  check(buzzes > 0, "no navigator.vibrate call on a shot with the vibration toggle on");
  await a.read.until(`window.upslingState().deaths > ${after.deaths}`, idle + 10000)
    .catch(() => fail("the run did not go on after the pause popup's resume (no death from its idle countdown)"));
  const played = await state(a.read);
  say(`touch play: ${played.floors} landings, ${played.deaths} death(s), ${buzzes} vibration(s) with the toggle on`);

  // A phone held sideways: the page asks to turn it.
  await a.page.setViewportSize({ width: 844, height: 390 });
  await sleep(500);
  const turned = await a.read(`getComputedStyle(document.getElementById("turn")).display !== "none"`);
  check(turned, "no prompt to turn the phone in landscape");
  if (shots) await a.page.screenshot({ path: path.join(shots, "phone-landscape.png") });
  await a.page.close();

  // ---- Two tabs: the second waits for the first, then takes over its saves.
  // The auto-player's runs on a smaller phone of the same shape: as many
  // frames at a quarter of the pixels.
  const bot = (frames) => base + `index.html?seed=1&bot&fixed-step&frames=${frames}`;
  const small = { width: 195, height: 422 };
  const t1 = await phonePage(context, bot(300), small);
  await t1.read.until("window.upslingResult !== undefined", PAGE_LIMIT_MS);
  await t1.read.until("(window.upslingSaves || 0) > 0", 30000);
  const first = JSON.parse((await t1.read("window.upslingResult")).summary);
  const t2 = await phonePage(context, bot(300), small);
  await t2.read.until(`getComputedStyle(document.getElementById("elsewhere")).display !== "none"`, 30000)
    .catch(() => fail("a second tab did not say that another tab is playing"));
  await sleep(2000);
  check(await t2.read("window.upslingFirstFrameMs === undefined"), "a second tab played while the first one held the saves");
  if (shots) await t2.page.screenshot({ path: path.join(shots, "phone-second-tab.png") });
  await t2.page.locator("#play-here").tap();
  await t2.read.until("window.upslingResult !== undefined", PAGE_LIMIT_MS);
  await t2.read.until("(window.upslingSaves || 0) > 0", 30000);
  const second = JSON.parse((await t2.read("window.upslingResult")).summary);
  check(await t1.read(`getComputedStyle(document.getElementById("elsewhere")).display !== "none"`),
        "the first tab did not step back when the second took over");
  // The old tab, poked at, writes nothing.
  const savesBefore = await t1.read("window.upslingSaves || 0");
  await tap(t1.read, 115, 1805);
  await tap(t1.read, 115, 1805);
  await sleep(500);
  check(await t1.read("window.upslingSaves || 0") === savesBefore, "the tab that gave its saves away still wrote them");
  await t2.page.close();
  const t3 = await phonePage(context, bot(2), small);
  await t3.read.until("window.upslingResult !== undefined", PAGE_LIMIT_MS);
  const third = JSON.parse((await t3.read("window.upslingResult")).summary);
  if (check(first.gems > 0 && second.gems === 2 * first.gems && third.gems === second.gems,
            `gems lost between tabs: the first tab saved ${first.gems}, the second started from it and saved ` +
            `${second.gems} (expected ${2 * first.gems}), a later tab read ${third.gems}`)) {
    say(`two tabs: the second waited, took over with ${first.gems} gems, saved ${second.gems}; the next tab read ${third.gems}`);
  }
  await t3.page.close();
  // "Play here" on the tab that stepped back: it starts again from the
  // newest saves, not from what it had.
  await t1.page.locator("#play-here").tap();
  await t1.read.until("window.upslingResult !== undefined", PAGE_LIMIT_MS);
  const again = JSON.parse((await t1.read("window.upslingResult")).summary);
  check(again.gems === third.gems + first.gems,
        `the first tab, back, ended with ${again.gems} gems, not ${third.gems + first.gems}: it did not start from the newest saves`);
  await t1.page.close();

  // ---- A new build: a changed page and service worker replace the kept ones.
  const kept = await (async () => {
    const p = await phonePage(context, bot(2), small);
    const keys = await p.read("caches.keys()");
    await p.page.close();
    return keys;
  })();
  const changed = (name, edit) => {
    const file = path.join(served, name);
    fs.writeFileSync(file, edit(fs.readFileSync(file, "utf8")));
    for (const copy of [".br", ".gz"]) fs.rmSync(file + copy, { force: true });
  };
  changed("index.html", (t) => t.replace("</body>", "<!-- the next build --></body>"));
  changed("sw.js", (t) => t.replace(/const VERSION = "([^"]*)"/, 'const VERSION = "$1-next"'));
  const next = await phonePage(context, bot(2), small);
  await next.read.until(`caches.keys().then((k) => k.length === 1 && k[0] !== ${JSON.stringify(kept[0])})`, 30000)
    .catch(() => fail(`a new build did not replace the kept files (caches before: ${kept.join(", ")})`));
  await next.page.reload();
  check(await next.read(`document.documentElement.outerHTML.includes("the next build")`),
        "after a new build the page still came from the old copy");
  say(`a new build replaced the kept copy (${kept.join(", ")} -> ${(await next.read("caches.keys()")).join(", ")})`);
  await next.page.close();

  // ---- A desktop window beside the phone: a mouse, no touch.
  desktop = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  const wide = await (await desktop.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
  await wide.goto(base + "index.html");
  await wide.waitForFunction(() => window.upslingFirstFrameMs !== undefined, null, { timeout: PAGE_LIMIT_MS });
  await sleep(1500);
  check(await wide.evaluate(() => getComputedStyle(document.getElementById("fullscreen")).display !== "none"),
        "no full-screen button beside the play area on a desktop page");
  check(await wide.evaluate(() => getComputedStyle(document.getElementById("turn")).display === "none"),
        "a desktop window was asked to turn the phone");
  if (shots) await wide.screenshot({ path: path.join(shots, "desktop.png") });
  await desktop.close();
  desktop = null;

  // ---- Offline: no server at all, and the game still starts.
  server.kill();
  await new Promise((done) => server.once("exit", done));
  const off = await phonePage(context, bot(30), small);
  await off.read.until("window.upslingResult !== undefined", PAGE_LIMIT_MS)
    .catch(() => fail("offline, the page did not start the game: " + off.page.log.slice(-5).join(" | ")));
  const offline = await off.read("window.upslingResult");
  if (check(offline && offline.code === 0 && (await off.read("window.upslingFirstFrameMs")) > 0,
            "offline, the page did not draw the game's first frame: " + JSON.stringify(offline))) {
    say("offline after one visit: the game started from the service worker's copy");
  }
} catch (e) {
  fail(e.stack || e.message);
} finally {
  if (desktop) await desktop.close().catch(() => {});
  if (context) await context.close().catch(() => {});
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(served, { recursive: true, force: true });
}
if (shots) say(`screenshots in ${shots}: phone-portrait.png, phone-paused.png, phone-landscape.png, phone-second-tab.png, desktop.png`);
say(`${((Date.now() - started) / 1000).toFixed(0)} s`);
if (failures.length) {
  console.log(`phone check: ${failures.length} problem(s)`);
  process.exit(1);
}
console.log("phone check: passed");
