// The web build in Debian's chromium, headless, with a scratch profile: loads the page from a
// server of its own on a free loopback port, plays a match against the computer at a speed and
// checks that the console shows the match's result line and no error; then, on the start menu
// at a device pixel ratio of 2 (one page letterboxed), a click and a touch on PLAY must each open
// the main menu.
//
//   node browser_test.js [--query Q] [--expect-hash-of PROGRAM] [--screenshot PNG --at-frame N]
//                        [--measure SECONDS] [--timeout SECONDS]
//
// --expect-hash-of runs the desktop program headless with the same options and checks that the
// page's match ended as the desktop's did (same order, turns and boardHash).
"use strict";

const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

const { ROOT, SITE, option, serve, launch } = require("./harness");


const query = option("--query", "play=vsai&players=2&seed=5&autoplay=1&speed=40");
const timeoutSeconds = Number(option("--timeout", "300"));
const screenshot = option("--screenshot", null);
const atFrame = Number(option("--at-frame", "120"));
const measureSeconds = Number(option("--measure", "0"));
const desktop = option("--expect-hash-of", null);



function fail(message) {
  console.error("browser test: " + message);
  process.exitCode = 1;
}

async function main() {
  if (!fs.existsSync(path.join(SITE, "homeward.wasm"))) {
    fail("no web build in " + SITE + " (make web)");
    return;
  }
  const server = await serve();
  const browser = await launch(720, 1280);
  const lines = [];
  const errors = [];
  const warnings = [];
  let ended = null;
  let result = null;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 1280, deviceScaleFactor: 1 });
    page.on("console", (m) => {
      const text = m.text();
      lines.push(text);
      if (m.type() === "error") errors.push(text);
      if (m.type() === "warn") warnings.push(text);
      if (text.startsWith('{"event":"match_end"')) result = JSON.parse(text);
    });
    page.on("pageerror", (e) => errors.push("page error: " + e.message));
    page.on("requestfailed", (r) => errors.push("request failed: " + r.url()));
    if (screenshot) {
      await page.evaluateOnNewDocument((frame) => { window.Module = { hwHoldAtFrame: frame }; },
                                       atFrame);
    }
    const url = `http://127.0.0.1:${server.address().port}/index.html?${query}`;
    const started = Date.now();
    await page.goto(url, { waitUntil: "load" });
    const deadline = started + timeoutSeconds * 1000;
    const stats = () => page.evaluate(() => ({
      frames: (window.Module && Module.hwGameFrames) || 0,
      times: (window.Module && Module.hwFrameTimes) || [],
      status: window.Module ? Module.hwExitStatus : undefined,
    }));
    if (screenshot) {
      while (Date.now() < deadline && (await stats()).frames < atFrame) await sleep(50);
      await sleep(200);  // the held frame on the screen
      await page.screenshot({ path: screenshot });
      console.log("browser test: wrote " + screenshot);
    } else if (measureSeconds > 0) {
      await sleep(measureSeconds * 1000);
      const s = await stats();
      const t = s.times.slice(30).sort((a, b) => a - b);  // past the first frames' set-up
      const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))].toFixed(2);
      for (const l of lines.filter((l) => l.includes("first frame drawn"))) {
        console.log(`browser test: ${l}`);
      }
      console.log(`browser test: ${(s.times.length / measureSeconds).toFixed(1)} animation ` +
                  `frames a second`);
      console.log(`browser test: ${t.length} animation frames, work per frame median ${at(0.5)} ` +
                  `ms, 95th percentile ${at(0.95)} ms, worst ${t[t.length - 1].toFixed(2)} ms`);
    } else {
      while (Date.now() < deadline && !result && errors.length === 0) {
        const s = await stats();
        if (s.status !== undefined) break;
        await sleep(200);
      }
      ended = (Date.now() - started) / 1000;
      if (!option("--query", null)) {
        const base = `http://127.0.0.1:${server.address().port}/index.html`;
        // PLAY's centre is (360, 426) on the 720 × 1280 screen: half that in CSS pixels at a ratio
        // of 2, shifted by the bar on each side of a page wider than the picture.
        await tapOpensTheMainMenu(browser, base, errors, { width: 400, height: 640 }, 200, 213,
                                  "click");
        await tapOpensTheMainMenu(browser, base, errors, { width: 360, height: 640 }, 180, 213,
                                  "touch");
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  for (const w of warnings) console.log("browser test: console warning: " + w);
  for (const e of errors) fail("console: " + e);
  if (screenshot || measureSeconds > 0) return;
  if (!result) {
    fail(`no match_end line within ${timeoutSeconds} s; the console's last lines:\n  ` +
         lines.slice(-15).join("\n  "));
    return;
  }
  console.log(`browser test: the match ended after ${ended.toFixed(1)} s: ${JSON.stringify(result)}`);
  if (result.mode !== "vsai" || result.order.length !== result.players) {
    fail("the result line does not describe a finished match against the computer");
  }
  if (desktop) {
    const args = ["--headless"];
    for (const [k, v] of new URLSearchParams(query)) {
      if (k === "speed") continue;
      args.push("--" + k);
      if (k !== "autoplay") args.push(v);
    }
    const out = execFileSync(desktop, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    const line = out.split("\n").find((l) => l.startsWith('{"event":"match_end"'));
    const theirs = JSON.parse(line);
    for (const k of ["order", "turns", "boardHash", "frames"]) {
      if (JSON.stringify(theirs[k]) !== JSON.stringify(result[k])) {
        fail(`${k} differs from the desktop's: ${JSON.stringify(result[k])} in the page, ` +
             `${JSON.stringify(theirs[k])} headless`);
      }
    }
  }
}

// Opens the start menu at a device pixel ratio of 2 and taps PLAY with the mouse or a finger.
async function tapOpensTheMainMenu(browser, url, errors, size, x, y, how) {
  const page = await browser.newPage();
  await page.setViewport({ ...size, deviceScaleFactor: 2, hasTouch: how === "touch" });
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  await page.goto(url, { waitUntil: "load" });
  const scene = () => page.evaluate(() => window.Module && Module.hwScene);
  const frames = () => page.evaluate(() => (window.Module && Module.hwGameFrames) || 0);
  const until = async (test, seconds) => {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
      if (await test()) return true;
    }
    return false;
  };
  // The start menu, shown and past its fade-in.
  await until(async () => (await scene()) === "StartScene" && (await frames()) > 90, 60);
  if (how === "touch") await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  if (await until(async () => (await scene()) === "MainMenu", 20)) {
    console.log(`browser test: a ${how} on PLAY opened the main menu`);
  } else {
    fail(`a ${how} on PLAY at (${x}, ${y}) left the page on ${await scene()}`);
  }
  await page.close();
}

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

main().catch((e) => fail(e.stack || String(e)));
