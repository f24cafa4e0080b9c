// The stand-in portal: a portal's client library (window.HomewardPortal, as the game's page
// script expects it, see portal-bridge.js and docs/portal.md) that keeps everything in this
// browser's local storage, and the page's panel that shows who is signed in and the leaderboard.
// Sign-in asks only for a name; a returning name gets its own player back. Nothing here is a
// real account: it is for trying the game's account features on one machine.
"use strict";

(function () {
  const STORE = "homeward-standin-portal";
  const el = (id) => document.getElementById(id);

  function load() {
    try {
      const s = JSON.parse(localStorage.getItem(STORE) || "{}");
      if (s && typeof s === "object") {
        return { players: s.players || {}, session: s.session || null, scores: s.scores || {},
                 shots: s.shots || 0 };
      }
    } catch (e) { /* a store that does not read starts again */ }
    return { players: {}, session: null, scores: {}, shots: 0 };
  }
  let state = load();
  function save() {
    localStorage.setItem(STORE, JSON.stringify(state));
    showPanel();
  }

  function hex(digits) {
    const bytes = new Uint8Array(Math.ceil(digits / 2));
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("").slice(0, digits);
  }

  function current() {
    const s = state.session;
    return s && state.players[s.pid] ? state.players[s.pid] : null;
  }

  function authorisation(player) {
    if (!player) return { status: "not_connected" };
    return {
      status: "connected",
      authResponse: {
        state: "", access_token: state.session.token, token_type: "bearer", expires_in: 3600,
        details: { pid: player.pid, nickname: player.nickname, first_name: player.nickname,
                   language: navigator.language || "en-US", locale: navigator.language || "en-US",
                   level: 1, version: "standin" },
      },
    };
  }

  function signIn(name) {
    let player = Object.values(state.players).find((p) => p.nickname === name);
    if (!player) {
      player = { pid: hex(24), nickname: name, data: {}, achievements: {} };
      state.players[player.pid] = player;
    }
    state.session = { pid: player.pid, token: hex(40) };
    save();
    return player;
  }

  // The sign-in dialog: resolves with the player, or none when cancelled.
  function askForName(kind) {
    return new Promise((resolve) => {
      const box = el("login");
      el("login-title").textContent =
        kind === "register" ? "Make a portal account" : "Sign in to the portal";
      el("login-name").value = "";
      box.hidden = false;
      el("login-name").focus();
      const done = (player) => {
        box.hidden = true;
        el("login-form").onsubmit = null;
        el("login-cancel").onclick = null;
        resolve(player);
      };
      el("login-form").onsubmit = (e) => {
        e.preventDefault();
        const name = el("login-name").value.trim();
        if (name) done(signIn(name));
      };
      el("login-cancel").onclick = () => done(null);
    });
  }

  // An overlay that closes with its button; resolves when it has.
  function showOverlay(id, closeId) {
    return new Promise((resolve) => {
      el(id).hidden = false;
      el(closeId).onclick = () => {
        el(id).hidden = true;
        resolve();
      };
    });
  }

  function table(name) {
    return (state.scores[name] = state.scores[name] || []);
  }

  function ranked(name, highest) {
    const rows = table(name).slice().sort((a, b) => highest ? b.points - a.points
                                                            : a.points - b.points);
    return rows.map((r, i) => Object.assign({ rank: i + 1 }, r));
  }

  function needPlayer() {
    const p = current();
    if (!p) throw new Error("nobody is signed in");
    return p;
  }

  const requests = {
    set_data(q) {
      const p = needPlayer();
      p.data[String(q.key)] = String(q.value);
      save();
      return { status: "ok", key: String(q.key) };
    },
    get_data(q) {
      const p = needPlayer();
      const key = String(q.key);
      if (!(key in p.data)) return { key, error: "no data stored under this key" };
      return { key, jsondata: p.data[key] };
    },
    clear_data(q) {
      const p = needPlayer();
      delete p.data[String(q.key)];
      save();
      return { status: "ok", key: String(q.key) };
    },
    score_save(q) {
      const p = needPlayer();
      const points = parseInt(q.points, 10);
      if (!Number.isSafeInteger(points)) {
        return { errorcode: 2, success: false, errormessage: "points must be a whole number" };
      }
      const rows = table(String(q.table));
      const highest = q.highest !== "false";
      const mine = rows.find((r) => r.playerid === p.pid);
      if (q.allowduplicates === "true" || !mine) {
        rows.push({ table: String(q.table), playerid: p.pid, playername: p.nickname, points,
                    date: Math.floor(Date.now() / 1000), scoreid: hex(12) });
      } else if (highest ? points > mine.points : points < mine.points) {
        mine.points = points;
        mine.playername = p.nickname;
        mine.date = Math.floor(Date.now() / 1000);
      }
      save();
      return { errorcode: 0, success: true, errormessage: "" };
    },
    custom_score(q) {
      const perPage = Math.max(1, parseInt(q.perPage, 10) || 20);
      const page = Math.max(1, parseInt(q.page, 10) || 1);
      let rows = ranked(String(q.table), q.highest !== "false");
      if (q.playerid) rows = rows.filter((r) => r.playerid === q.playerid);
      return { scores: rows.slice((page - 1) * perPage, page * perPage), numscores: rows.length,
               mode: String(q.mode || "alltime"), errorcode: 0, success: true };
    },
    tables() {
      return { tables: Object.keys(state.scores), errorcode: 0, success: true };
    },
    achievement_save(q) {
      const p = needPlayer();
      const name = String(q.achievement);
      const had = name in p.achievements;
      if (!had || q.overwrite === "true") {
        p.achievements[name] = { key: String(q.achievementkey), date: Math.floor(Date.now() / 1000) };
        save();
      }
      return { name, unlocked: true, errorcode: 0, success: true, errormessage: "" };
    },
    get_achievements() {
      const p = current();
      const mine = p ? p.achievements : {};
      return {
        errorcode: 0, success: true,
        achievements: Object.entries(mine).map(([name, a]) => ({
          achievement: name, achievementkey: a.key, difficulty: "Easy", description: name,
          awarded: 1, player: { date: a.date, playername: p.nickname, playerid: p.pid },
        })),
      };
    },
    sponsor() {
      return false;
    },
    show_ad() {
      if (el("no-fill").checked) {
        console.log("Stand-in portal: no advert to show (no fill)");
        return null;
      }
      return showOverlay("ad", "ad-close");
    },
    score_list(q) {
      const rows = ranked(String(q.table), q.highest !== "false");
      el("list-title").textContent = "Leaderboard · " + String(q.table);
      fillList(el("list-items"), rows.map((r) => [r.playername, r.points]));
      return showOverlay("list", "list-close");
    },
    achievement_list() {
      const p = current();
      el("list-title").textContent = "Achievements";
      fillList(el("list-items"), Object.keys(p ? p.achievements : {}).map((n) => [n, "✓"]));
      return showOverlay("list", "list-close");
    },
    save_screenshot(q) {
      needPlayer();
      if (!String(q.data || "").startsWith("data:image/jpeg;base64,")) {
        return { success: false, message: "not a JPEG picture" };
      }
      state.shots += 1;
      save();
      return { success: true, message: "saved", image: "standin-screenshot-" + state.shots + ".jpg" };
    },
    share() { return null; },
    app_request() { return null; },
    friend_request() { return null; },
  };

  function fillList(list, rows) {
    list.replaceChildren(...rows.map(([name, value]) => {
      const li = document.createElement("li");
      li.textContent = name + " ";
      const b = document.createElement("b");
      b.textContent = String(value);
      li.appendChild(b);
      return li;
    }));
  }

  function showPanel() {
    const p = current();
    el("who").textContent = p ? "Signed in as " + p.nickname : "Not signed in";
    el("who").className = p ? "" : "out";
    el("sign-in").hidden = !!p;
    el("sign-out").hidden = !p;
    const rows = ranked("Highscore", true).slice(0, 10);
    fillList(el("board"), rows.map((r) => [r.playername, r.points]));
    el("board-empty").hidden = rows.length > 0;
  }

  window.HomewardPortal = {
    init(appId, adsId) {
      console.log("Stand-in portal: ready for game '" + appId + "'" +
                  (adsId ? " with adverts" : ""));
      return Promise.resolve();
    },
    authenticate(kind) {
      if (kind === "auto_login") return Promise.resolve(authorisation(current()));
      if (current()) return Promise.resolve(authorisation(current()));
      return askForName(kind).then((p) => authorisation(p));
    },
    request(type, params) {
      const handler = requests[type];
      if (!handler) return Promise.reject(new Error("the stand-in knows no request '" + type + "'"));
      return Promise.resolve().then(() => handler(params));
    },
    isFullScreen() {
      return false;
    },
  };

  document.addEventListener("DOMContentLoaded", () => {
    showPanel();
    // The panel's sign-in is the game's own: the game asks the portal and loads its profile.
    el("sign-in").onclick = () => window.HomewardPortalBridge.control("LoginToVessa");
    el("sign-out").onclick = () => {
      state.session = null;
      save();
      location.reload();
    };
  });
  // Another tab of the same portal signed in or out.
  window.addEventListener("storage", (e) => {
    if (e.key === STORE) {
      state = load();
      showPanel();
    }
  });
})();
