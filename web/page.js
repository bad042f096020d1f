// The page around the program: shows its caption, sizes the picture by whole device pixels,
// and says when the program has ended (the user quit) or failed, with a way to start again.
"use strict";
(() => {
  const canvas = document.getElementById("canvas");
  const caption = document.getElementById("caption");
  const notice = document.getElementById("notice");
  const noticeText = document.getElementById("notice-text");

  // The largest whole number of device pixels a picture pixel that fits the page (at least 1).
  function fit() {
    if (!canvas.width || !canvas.height) return;
    const ratio = window.devicePixelRatio || 1;
    const roomX = document.documentElement.clientWidth * ratio;
    const roomY = (document.documentElement.clientHeight - caption.offsetHeight) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(roomX / canvas.width, roomY / canvas.height)));
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
    caption.style.maxWidth = canvas.style.width;
  }

  function showNotice(text) {
    noticeText.textContent = text;
    notice.hidden = false;
    document.getElementById("again").focus();
  }

  // Called by the program (app/web/desktop_web.cpp).
  window.vexloKidney = {
    state: "starting",
    showCaption(text) {
      caption.textContent = text;
      fit();
      canvas.focus();
      this.state = "running";
    },
    showFailure(text) {
      this.state = "failed";
      showNotice(`Vexlo Kidney cannot run: ${text}`);
    },
  };

  // The keypad's + - / * and . type the same characters as the main row's, and the program reads
  // characters. SDL takes the keypad's keys for navigation keys (its F1-F15 range spans their
  // codes) and cancels their keydown, so the browser never types them: they reach nobody but
  // the browser, which then types them for the program as for any other key.
  const keypadKeys = new Set(["NumpadAdd", "NumpadSubtract", "NumpadDivide", "NumpadMultiply", "NumpadDecimal"]);
  for (const type of ["keydown", "keyup"]) {
    window.addEventListener(type, (event) => {
      if (keypadKeys.has(event.code)) event.stopImmediatePropagation();
    }, { capture: true });
  }

  // A program that ends gives its window back, and SDL, which cannot remove a canvas, sets its
  // size to 0, which would blank it: the last picture stays, dimmed under the notice.
  for (const dimension of ["width", "height"]) {
    const { get, set } = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, dimension);
    Object.defineProperty(canvas, dimension, {
      get() { return get.call(this); },
      set(value) { if (value !== 0) set.call(this, value); },
    });
  }

  // The program's own files failing to load must be said, not leave "Starting…" for ever.
  if (typeof WebAssembly !== "object") {
    window.vexloKidney.showFailure("this browser does not run WebAssembly");
  }
  window.addEventListener("error", (event) => {
    if (event.target instanceof HTMLScriptElement && window.vexloKidney.state === "starting") {
      window.vexloKidney.showFailure(`its program (${event.target.getAttribute("src")}) did not load`);
    }
  }, { capture: true });

  document.getElementById("again").addEventListener("click", () => location.reload());
  canvas.addEventListener("mousedown", () => canvas.focus());
  window.addEventListener("resize", fit);

  // emscripten's settings for vexlo-kidney.js.
  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onExit(status) {
      if (window.vexloKidney.state === "failed") return;
      window.vexloKidney.state = "ended";
      showNotice(status === 0 ? "Vexlo Kidney has ended." : `Vexlo Kidney has ended with status ${status}.`);
    },
    onAbort(what) {
      window.vexloKidney.state = "failed";
      showNotice(`Vexlo Kidney stopped: ${what}`);
    },
  };
})();
