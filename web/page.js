// The page around the game: loads the fonts the game draws its texts with, routes the game's
// output to the console (the log's errors and warnings as such) and starts the program, which
// reads its options from this page's query string (?play=vsai&players=2&autoplay=1&speed=50).
"use strict";

(function () {
  const status = document.getElementById("status");

  // The log's lines start with their level; the console shows each at its own.
  function logLine(text) {
    if (text.startsWith("[error]")) console.error(text);
    else if (text.startsWith("[warning]")) console.warn(text);
    else console.log(text);
  }

  // What the page's caller set beforehand (a test's hold frame) stays.
  window.Module = Object.assign(window.Module || {}, {
    canvas: document.getElementById("canvas"),
    print: (text) => console.log(text),
    printErr: logLine,
    onAbort: (what) => console.error("homeward: the program stopped: " + what),
    preRun: [() => { status.remove(); }],
    // The canvas's 2D context that measures and rasterises the texts.
    hwTextContext: function () {
      if (!this.hwText) {
        const c = document.createElement("canvas");
        c.width = 256;
        c.height = 64;
        this.hwText = c.getContext("2d", { willReadFrequently: true });
      }
      return this.hwText;
    },
  });

  const faces = [
    new FontFace("HomewardSans", "url(fonts/DejaVuSans.ttf)", { weight: "normal" }),
    new FontFace("HomewardSans", "url(fonts/DejaVuSans-Bold.ttf)", { weight: "bold" }),
  ];
  Promise.all(faces.map((f) => f.load()))
    .then((loaded) => loaded.forEach((f) => document.fonts.add(f)))
    .catch((e) => console.warn("[warning] Fonts: " + e + "; texts use the browser's own face"))
    .then(() => {
      const script = document.createElement("script");
      script.src = "homeward.js";
      document.body.appendChild(script);
    });
})();
