// The stand-in portal page (portal.html) in Debian's chromium, headless, with a scratch profile:
// the game's page script and the portal's answers, end to end. A player signs in with a name,
// the account manager stores the profile in the portal's cloud data, a high score reaches the
// stand-in's leaderboard, malformed answers of the page are logged and change nothing, and after
// a reload the player is signed in again and the same profile comes back. The session token is
// never shown in the console.
//
//   node portal_test.js [--screenshot PNG] [--timeout SECONDS] [--verbose]
"use strict";

const fs = require("fs");
const path = require("path");

const { ROOT, SITE, option, serve, launch } = require("./harness");

const screenshot = option("--screenshot", null);
const timeoutSeconds = Number(option("--timeout", "120"));



let failures = 0;
function fail(message) {
  console.error("portal test: " + message);
  failures += 1;
  process.exitCode = 1;
}
function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// The page's bad answers and controls, each with the error line the game must log for it. None
// may change the player's state.
const BAD_INPUT = [
  { what: "a response without brackets", op: "CallbackResponse", text: "get_data 10002 {}",
    logs: "Rejected a response without a call id in square brackets" },
  { what: "a call id that is no number", op: "CallbackResponse", text: "get_data[1e4]:{}",
    logs: "call id is not a whole number" },
  { what: "an unknown call id", op: "CallbackResponse", text: "set_data[424242]:{\"status\":\"ok\"}",
    logs: "Rejected an answer for call 424242: no call with that id is waiting" },
  { what: "data that is no JSON object", op: "CallbackResponse", text: "get_data[10003]:[1,2",
    logs: "Rejected the 'get_data' answer for call 10003: its data is not a JSON object" },
  { what: "an authentication answer that does not read", op: "AuthCallbackResponse",
    text: "{\"authResponse\":", logs: "Rejected an authentication answer that is not a JSON object" },
  { what: "an operation the bridge does not have", op: "Destroy", text: "",
    logs: "the page answered through an unknown operation 'Destroy'" },
  { what: "an oversized answer", op: "CallbackResponse", raw: 300 * 1024,
    logs: "is longer than 262144; nothing was done" },
  { what: "a score that is no number", control: ["SetHighScore", "99999 OR 1"],
    logs: "the page pressed an unknown control 'SetHighScore'" },
  { what: "a control that does not exist", control: ["DeleteData", ""],
    logs: "the page pressed an unknown control 'DeleteData'" },
];

async function main() {
  if (!fs.existsSync(path.join(SITE, "portal.html"))) {
    fail("no stand-in portal in " + SITE + " (make web)");
    return;
  }
  const server = await serve();
  const browser = await launch(1280, 800);
  const lines = [];
  const errors = [];
  let expected = [];  // error lines the test provokes on purpose
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    page.on("console", (m) => {
      const text = m.text();
      lines.push(text);
      if (m.type() === "error" && !expected.some((e) => text.includes(e))) errors.push(text);
    });
    page.on("pageerror", (e) => errors.push("page error: " + e.message));
    const url = `http://127.0.0.1:${server.address().port}/portal.html`;
    const mark = () => lines.length;
    const waitFor = async (text, from, what) => {
      for (const end = Date.now() + timeoutSeconds * 1000; Date.now() < end; await sleep(50)) {
        const found = lines.slice(from).find((l) => l.includes(text));
        if (found) return found;
      }
      throw new Error(`no "${text}" (${what}); the console's last lines:\n  ` +
                      lines.slice(-12).join("\n  "));
    };
    const panel = () => page.evaluate(() => ({
      who: document.getElementById("who").textContent,
      board: Array.from(document.querySelectorAll("#board li"), (li) => li.textContent),
      store: localStorage.getItem("homeward-standin-portal"),
    }));

    // First visit: nobody is remembered.
    let from = mark();
    await page.goto(url, { waitUntil: "load" });
    await waitFor("Korvo login system is ready.", from, "the page script reports ready");
    await waitFor("User is not AutoLogin.", from, "the automatic login finds nobody");

    // Signing in from the panel: the portal asks for a name; the game then finds no stored
    // profile, stores its defaults and reads them back.
    from = mark();
    await page.click("#sign-in");
    await page.waitForSelector("#login:not([hidden])", { timeout: 10000 });
    await page.type("#login-name", "Ada");
    await page.click("#login-ok");
    await waitFor("User logged in: Ada", from, "the login");
    const posted = await waitFor("' succeeded.", from, "the defaults are stored");
    const retrieved = await waitFor("Retrieved 'user_data' with value '", from, "read back");
    const profileJson = posted.slice(posted.indexOf("Posting '") + 9, posted.lastIndexOf("' succeeded."));
    if (!retrieved.includes(profileJson) || !profileJson.includes('"UnlockedLevels":1')) {
      fail(`the profile read back (${retrieved}) is not the one stored (${profileJson})`);
    }
    if ((await panel()).who !== "Signed in as Ada") fail("the panel does not show Ada signed in");

    // A high score reaches the leaderboard, once: a lower one later does not replace it.
    from = mark();
    await page.evaluate(() => HomewardPortalBridge.control("SetHighScore", "3500"));
    await waitFor("Score posted succesfully", from, "the score");
    await page.evaluate(() => HomewardPortalBridge.control("SetHighScore", "1200"));
    await sleep(300);
    const board = (await panel()).board;
    if (JSON.stringify(board) !== JSON.stringify(["Ada 3500"])) {
      fail("the leaderboard shows " + JSON.stringify(board) + ", not Ada's 3500 alone");
    }

    // Bad input from the page: each is logged as the bridge's error and changes nothing.
    const before = await panel();
    expected = BAD_INPUT.map((c) => c.logs);
    for (const c of BAD_INPUT) {
      from = mark();
      await page.evaluate((c) => {
        if (c.control) return HomewardPortalBridge.control(c.control[0], c.control[1]);
        if (c.raw) {
          // Past the page script's own limit, straight to the game's entry.
          const op = Module._malloc(64);
          Module.stringToUTF8(c.op, op, 64);
          const text = Module._malloc(c.raw + 1);
          Module.HEAPU8.fill(65, text, text + c.raw);
          Module.HEAPU8[text + c.raw] = 0;
          Module._hw_portal_answer(op, text, c.raw);
          Module._free(op);
          Module._free(text);
          return;
        }
        HomewardPortalBridge.answer(c.op, c.text);
      }, c);
      try {
        await waitFor(c.logs, from, c.what);
      } catch (e) {
        fail(`${c.what}: ${e.message}`);
      }
    }
    await sleep(300);
    const after = await panel();
    if (JSON.stringify(after) !== JSON.stringify(before)) {
      fail("bad input changed the portal's state: " + JSON.stringify(after));
    }
    // Still signed in: asking again loads the profile without a new login.
    from = mark();
    await page.evaluate(() => HomewardPortalBridge.control("LoginToVessa"));
    await waitFor("Retrieved 'user_data'", from, "still signed in after the bad input");
    expected = [];

    // A reload: the portal remembers Ada, the game signs her in by itself and her profile comes
    // back from the cloud data as it was stored, without storing the defaults again.
    from = mark();
    await page.reload({ waitUntil: "load" });
    await waitFor("Auto login success. Nickname: Ada", from, "the automatic login after a reload");
    await page.evaluate(() => HomewardPortalBridge.control("LoginToVessa"));
    const back = await waitFor("Retrieved 'user_data' with value '", from, "the profile after a reload");
    if (!back.includes(profileJson)) fail(`after the reload the profile is ${back}`);
    if (lines.slice(from).some((l) => l.includes("Get failed for"))) {
      fail("after the reload the game did not find its stored profile");
    }
    const reloaded = await panel();
    if (reloaded.who !== "Signed in as Ada" || reloaded.board[0] !== "Ada 3500") {
      fail("after the reload the panel shows " + JSON.stringify(reloaded));
    }

    // The session token stays out of the console.
    const token = JSON.parse(reloaded.store).session.token;
    if (!token || lines.some((l) => l.includes(token))) fail("the session token reached the console");

    if (screenshot) {
      await sleep(3000);  // the scene the profile load opens, past its fade
      await page.screenshot({ path: screenshot });
      console.log("portal test: wrote " + screenshot);
    }
  } catch (e) {
    fail(e.message);
  } finally {
    await browser.close();
    server.close();
  }
  if (process.argv.includes("--verbose")) for (const l of lines) console.log("  | " + l);
  for (const e of errors) fail("console: " + e);
  if (!failures) console.log("portal test: sign-in, profile, leaderboard, bad input and reload passed");
}

main().catch((e) => fail(e.stack || String(e)));
