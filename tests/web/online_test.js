// Online from the browser: starts homeward-server with a WebSocket port, then a robot in headless
// chromium (over WebSocket) and a headless desktop robot (over ENet) quick-match on it; both must
// print the same result line (order, turns and boardHash). Then a page given a server nobody
// answers on must say so, as the desktop does, and end; and one whose server sends a message the
// decoder throws on must log it and end, not abort.
//
//   node online_test.js HOMEWARD HOMEWARD_SERVER [--speed X] [--timeout SECONDS]
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");
const { spawn } = require("child_process");

const { ROOT, SITE, option, serve, launch } = require("./harness");
const [desktop, serverProgram] = process.argv.slice(2, 4);

const speed = option("--speed", "30");
const timeoutSeconds = Number(option("--timeout", "240"));



// The smallest WebSocket peer that lies: it takes the page's handshake and sends one binary
// message that is no protocol message (a fixture for the page's side only; the service's
// WebSocket side is the library's).
function liarService() {
  const server = http.createServer((req, res) => { res.writeHead(404); res.end(); });
  server.on("upgrade", (req, socket) => {
    const accept = crypto.createHash("sha1")
      .update(req.headers["sec-websocket-key"] + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11")
      .digest("base64");
    socket.write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n" +
                 `Connection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    socket.write(Buffer.from([0x82, 0x02, 0x93, 0x01]));  // binary, 2 bytes: [1, ... cut short
    socket.on("data", () => {});
    socket.on("error", () => {});
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve({ server, port: server.address().port })));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failed = false;
function fail(message) {
  console.error("online test: " + message);
  failed = true;
  process.exitCode = 1;
}

// The room service on free ports: resolves with its ENet and WebSocket ports once it says them.
function startService() {
  const child = spawn(serverProgram, ["--port", "0", "--ws-port", "0", "--log-level", "info"],
                      { stdio: ["ignore", "ignore", "pipe"] });
  let text = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the service did not start: " + text)), 10000);
    child.stderr.on("data", (d) => {
      text += d.toString();
      const enet = /listening on [0-9.]+:(\d+)/.exec(text);
      const ws = /WebSocket connections on ws:\/\/[0-9.]+:(\d+)/.exec(text);
      if (enet && ws) {
        clearTimeout(timer);
        resolve({ child, enet: Number(enet[1]), ws: Number(ws[1]), log: () => text });
      }
    });
    child.on("exit", (code) => reject(new Error(`the service exited (${code}): ${text}`)));
  });
}

// The desktop robot; resolves with its result line (or null) and its exit status.
function runDesktop(enetPort) {
  const args = ["--headless", "--play", "online", "--players", "2", "--autoplay", "--speed", speed,
                "--max-seconds", String(timeoutSeconds), "--server", `127.0.0.1:${enetPort}`];
  const child = spawn(desktop, args, { stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  let err = "";
  child.stdout.on("data", (d) => { out += d.toString(); });
  child.stderr.on("data", (d) => { err += d.toString(); });
  return new Promise((resolve) => child.on("exit", (status) => {
    const line = out.split("\n").find((l) => l.startsWith('{"event":"match_end"'));
    resolve({ result: line ? JSON.parse(line) : null, status, tail: err.split("\n").slice(-8) });
  }));
}

// Opens the page with the query; resolves once it printed its result line, ended or ran out of
// time, with what its console said.
async function runPage(browser, base, query, seconds) {
  const page = await browser.newPage();
  const lines = [];
  const errors = [];
  let result = null;
  page.on("console", (m) => {
    const text = m.text();
    lines.push(text);
    if (m.type() === "error") errors.push(text);
    if (text.startsWith('{"event":"match_end"')) result = JSON.parse(text);
  });
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  await page.goto(`${base}/index.html?${query}`, { waitUntil: "load" });
  const deadline = Date.now() + seconds * 1000;
  let status;
  while (Date.now() < deadline && !result) {
    status = await page.evaluate(() => (window.Module ? Module.hwExitStatus : undefined));
    if (status !== undefined) break;
    await sleep(200);
  }
  await page.close();
  return { result, status, lines, errors };
}

async function main() {
  if (!fs.existsSync(path.join(SITE, "homeward.wasm"))) {
    fail("no web build in " + SITE + " (make web)");
    return;
  }
  const service = await startService();
  const site = await serve();
  const base = `http://127.0.0.1:${site.address().port}`;
  const browser = await launch(720, 1280);
  try {
    const started = Date.now();
    const desk = runDesktop(service.enet);
    const web = await runPage(browser, base,
                              `play=online&players=2&autoplay=1&speed=${speed}` +
                              `&server=127.0.0.1:${service.ws}`, timeoutSeconds);
    const d = await desk;
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    for (const e of web.errors) fail("console: " + e);
    if (!web.result) {
      fail("the page printed no result line; its console's last lines:\n  " +
           web.lines.slice(-15).join("\n  "));
    }
    if (!d.result) {
      fail(`the desktop printed no result line (status ${d.status}):\n  ` + d.tail.join("\n  "));
    }
    if (web.result && d.result) {
      console.log(`online test: the match ended after ${seconds} s: page ` +
                  `${JSON.stringify(web.result)}; desktop boardHash ${d.result.boardHash}`);
      for (const k of ["mode", "players", "order", "turns", "boardHash"]) {
        if (JSON.stringify(web.result[k]) !== JSON.stringify(d.result[k])) {
          fail(`${k} differs: ${JSON.stringify(web.result[k])} in the page, ` +
               `${JSON.stringify(d.result[k])} on the desktop`);
        }
      }
    }
    if (!/WebSocket/.test(service.log()) || service.child.exitCode !== null) {
      fail("the service did not stay up");
    }

    // Nobody answers: the page says what the desktop says and ends with an error status.
    const closed = await new Promise((resolve) => {
      const s = http.createServer();
      s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
    });
    const lonely = await runPage(browser, base,
                                 `play=online&players=2&autoplay=1&server=127.0.0.1:${closed}`, 60);
    const said = lonely.lines.find((l) => l.includes("the room service went away: server unreachable"));
    if (!said) {
      fail("a page without a service did not say so; its console's last lines:\n  " +
           lonely.lines.slice(-10).join("\n  "));
    } else {
      console.log(`online test: without a service the page said "${said}" ` +
                  `(exit status ${lonely.status})`);
    }

    // A service that answers with a message the decoder throws on (a msgpack array cut short):
    // the page must log it and end as the desktop does, not abort.
    const liar = await liarService();
    const fooled = await runPage(browser, base,
                                 `play=online&players=2&autoplay=1&server=127.0.0.1:${liar.port}`, 60);
    liar.server.close();
    const bad = fooled.lines.find((l) => l.includes("The room service sent a bad message"));
    const crashed = fooled.errors.concat(fooled.lines).find((l) => /abort|RuntimeError|page error/i.test(l));
    if (!bad || crashed || fooled.status === undefined) {
      fail(`a malformed message was not handled (status ${fooled.status}` +
           `${crashed ? ", " + crashed : ""}); the console's last lines:\n  ` +
           fooled.lines.slice(-10).join("\n  "));
    } else {
      console.log(`online test: a malformed message: "${bad}" (exit status ${fooled.status})`);
    }
  } finally {
    await browser.close();
    site.close();
    service.child.kill("SIGINT");
  }
  if (!failed) console.log("online test: passed");
}

main().catch((e) => fail(e.stack || String(e)));
