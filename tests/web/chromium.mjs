// What the browser checks share: playwright-core from the web cache, the
// flags headless Chromium draws WebGL2 with, a reader of the page that
// carries no user gesture, and the rule that holds sound until one.
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

export function loadPlaywright(dir = "") {
  const cache = process.env.UPSLING_WEB_CACHE ||
    path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), ".cache"), "upsling-web");
  const require = createRequire(path.join(dir || path.join(cache, "node"), "node_modules", "x.js"));
  return require("playwright-core");
}

export const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
export const CHROMIUM_ARGS = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--no-sandbox"];

// Reads the page without the user gesture that Playwright's own evaluate
// carries: with it the page could start its sound before any click.
export async function pageReader(page) {
  const cdp = await page.context().newCDPSession(page);
  const read = async (expression) => {
    const r = await cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.text + ": " + expression);
    return r.result.value;
  };
  read.until = async (expression, timeout) => {
    for (const end = Date.now() + timeout; !(await read(expression));) {
      if (Date.now() > end) throw new Error(`waited ${timeout / 1000} s for ${expression}`);
      await new Promise((done) => setTimeout(done, 100));
    }
  };
  read.cdp = cdp;
  return read;
}

// This Chromium starts a page's sound without a gesture whatever its autoplay
// flag says, headless or not. Browsers hold it for players: a context made
// before the page's first gesture stays suspended, and resume() does nothing
// until one has come. The page runs with that rule here (an init script).
export function holdSoundUntilGesture() {
  const Real = window.AudioContext;
  if (!Real || !navigator.userActivation) return;
  const held = new WeakSet();
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      if (!navigator.userActivation.hasBeenActive) {
        held.add(this);
        super.suspend();
      }
    }
    get state() { return held.has(this) ? "suspended" : super.state; }
    resume() {
      if (held.has(this) && !navigator.userActivation.hasBeenActive) return Promise.resolve();
      held.delete(this);
      return super.resume();
    }
  };
}
