// The game's page script for a page that hosts a portal: the JavaScript half of the game's
// portal bridge. The game hands it its ids once (init) and then one request at a time (call: a
// call id, a request type and the request's data text); the script forwards each to the portal's
// client library and answers through the bridge's three operations, by name, on the game's
// "Korvo_Root" object:
//   CallbackReady            once, when the library is ready (before the game's first request);
//   AuthCallbackResponse     for "auto_login", "login" and "register": the Authorisation JSON;
//   CallbackResponse         for every other request: "type[id]:" followed by its data.
//
// The portal's client library is whatever the page puts on window.HomewardPortal before this
// script runs (docs/portal.md describes what it must offer):
//   init(appId, adsId)            -> Promise, settled when the library is ready
//   authenticate(kind)            -> Promise of an Authorisation object; kind is "auto_login",
//                                    "login" or "register"
//   request(type, params)         -> Promise of the answer's record (an object), of a boolean
//                                    ("sponsor") or of nothing (adverts, lists, sharing)
//   isFullScreen()                -> boolean (optional)
// A library that throws or rejects gets an answer of its own making: the request type's failure
// record, so that the game's waiting call ends with a failure instead of waiting for ever.
"use strict";

(function () {
  const AUTH = new Set(["auto_login", "login", "register"]);
  // What the game learns when the portal cannot answer a request of a type.
  const FAILED = {
    get_achievements: (why) => ({ errorcode: 1, success: false }),
    achievement_save: (why) => ({ errorcode: 1, success: false, errormessage: why }),
    tables: (why) => ({ errorcode: 1, success: false }),
    custom_score: (why) => ({ errorcode: 1, success: false }),
    score_save: (why) => ({ errorcode: 1, success: false, errormessage: why }),
    set_data: (why) => ({ status: "error" }),
    clear_data: (why) => ({ status: "error" }),
    get_data: (why) => ({ error: why }),
    save_screenshot: (why) => ({ success: false, message: why }),
    sponsor: () => false,
  };
  // The longest text handed to the game, as the game's own limit (it refuses longer ones too).
  const MAX_ANSWER_BYTES = 256 * 1024;

  function library() {
    return window.HomewardPortal;
  }

  // Hands one answer to the game: the operation's name and its text, as the game's exported
  // entry takes them (the text by its length in bytes, so any text goes through unchanged).
  function answer(operation, text) {
    const M = window.Module;
    if (!M || typeof M._hw_portal_answer !== "function") {
      console.warn("[warning] Portal: the game is not running; " + operation + " dropped");
      return;
    }
    text = String(text);
    const length = M.lengthBytesUTF8(text);
    if (length > MAX_ANSWER_BYTES) {
      console.error("[error] Portal: an answer of " + length + " bytes is too long; dropped");
      return;
    }
    const op = String(operation);
    const opSize = M.lengthBytesUTF8(op) + 1;
    const opPtr = M._malloc(opSize);
    const textPtr = M._malloc(length + 1);
    try {
      M.stringToUTF8(op, opPtr, opSize);
      M.stringToUTF8(text, textPtr, length + 1);
      M._hw_portal_answer(opPtr, textPtr, length);
    } finally {
      M._free(opPtr);
      M._free(textPtr);
    }
  }

  // Presses one of the game's account controls (the panel's buttons): "LoginToVessa",
  // "SaveDataToVessa", "SetHighScore" with a whole number, "ShowLeaderboard",
  // "ShowAchievementsUI", "ShowAdd".
  function control(operation, argument) {
    const M = window.Module;
    if (!M || typeof M._hw_portal_control !== "function") return false;
    const texts = [String(operation), argument === undefined ? "" : String(argument)];
    const ptrs = texts.map((t) => {
      const size = M.lengthBytesUTF8(t) + 1;
      const p = M._malloc(size);
      M.stringToUTF8(t, p, size);
      return p;
    });
    try {
      M._hw_portal_control(ptrs[0], ptrs[1]);
    } finally {
      ptrs.forEach((p) => M._free(p));
    }
    return true;
  }

  // The request's data text as the library's parameters: the game sends { "key":"value", ... }
  // (or nothing); a text that does not read gives no parameters.
  function params(data) {
    if (!data) return {};
    try {
      const read = JSON.parse(data);
      return read && typeof read === "object" && !Array.isArray(read) ? read : {};
    } catch (e) {
      console.warn("[warning] Portal: request data that does not read: " + e.message);
      return {};
    }
  }

  function dataText(type, result) {
    if (type === "sponsor") return result === true ? "true" : "false";
    if (result === undefined || result === null) return "";
    return typeof result === "string" ? result : JSON.stringify(result);
  }

  function respond(type, id, result) {
    answer("CallbackResponse", type + "[" + id + "]:" + dataText(type, result));
  }

  function call(id, type, data) {
    const lib = library();
    let pending;
    try {
      pending = AUTH.has(type) ? lib.authenticate(type) : lib.request(type, params(data));
    } catch (e) {
      pending = Promise.reject(e);
    }
    Promise.resolve(pending).then(
      (result) => {
        if (AUTH.has(type)) answer("AuthCallbackResponse", JSON.stringify(result || {}));
        else respond(type, id, result);
      },
      (error) => {
        const why = String((error && error.message) || error || "the portal failed");
        console.warn("[warning] Portal: '" + type + "' failed: " + why);
        if (AUTH.has(type)) answer("AuthCallbackResponse", JSON.stringify({ status: "error" }));
        else respond(type, id, FAILED[type] ? FAILED[type](why) : null);
      });
  }

  function init(appId, adsId) {
    const lib = library();
    if (!lib) {
      console.warn("[warning] Portal: the page has no portal library; the portal stays off");
      return;
    }
    Promise.resolve()
      .then(() => lib.init(appId, adsId))
      .then(() => answer("CallbackReady", ""),
            (e) => console.warn("[warning] Portal: the portal library did not start: " + e));
  }

  function isFullScreen() {
    const lib = library();
    return !!(lib && typeof lib.isFullScreen === "function" && lib.isFullScreen());
  }

  window.HomewardPortalBridge = { init, call, isFullScreen, answer, control };
})();
