// What the browser tests share: the web build's folder, their options, a static server of the
// build on a free loopback port, and headless chromium with a scratch profile.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const ROOT = path.resolve(__dirname, "../..");
const SITE = path.join(ROOT, "build/web");

// The value after a command-line option, or fallback.
function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".ttf": "font/ttf",
};

// Serves build/web (index.html for "/"); resolves with the listening server.
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(SITE, path.normalize(name === "/" ? "/index.html" : name));
    if (!file.startsWith(SITE) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Debian's chromium, headless, on a profile of its own (removed when the test ends), with software
// GL and sound allowed.
async function launch(width, height) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "homeward-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: [
      "--no-sandbox", "--no-first-run", "--no-default-browser-check",
      "--autoplay-policy=no-user-gesture-required",
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      `--window-size=${width},${height}`,
    ],
  });
  // Chromium may still be writing it as it disconnects: it goes when the test ends.
  process.on("exit", () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 3 });
    } catch (e) {
      console.warn(`browser test: could not remove the profile ${profile}: ${e.message}`);
    }
  });
  return browser;
}

module.exports = { ROOT, SITE, option, serve, launch };
