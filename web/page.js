// The page around the program: fits its window to the screen on whole device pixels, shows the
// first slide and the caption while the program loads (with how much has loaded), speaks for
// touch and pens, gives touch screens the keys as buttons, says when the program has ended (the
// user quit) or failed, with a way to start again, and keeps the site for offline use.
"use strict";
(() => {
  const root = document.getElementById("window");
  const caption = document.getElementById("caption");
  const picture = document.getElementById("picture");
  const surface = document.getElementById("surface");
  const canvas = document.getElementById("canvas");
  const keys = document.getElementById("keys");
  const notice = document.getElementById("notice");
  const noticeText = document.getElementById("notice-text");
  const progress = document.getElementById("progress");
  const [clientWidthPx, clientHeightPx] = root.dataset.clientPx.split(" ").map(Number);
  const firstSlide = picture.querySelector("img");
  surface.style.width = `${clientWidthPx}px`;
  surface.style.height = `${clientHeightPx}px`;

  // Caption font sizes, CSS pixels: its own (page.css's, read before any fit sets one), and the
  // smallest it shrinks to where the usage line would not fit in one line otherwise.
  const kCaptionFontPx = parseFloat(getComputedStyle(caption).fontSize);
  const kSmallestCaptionFontPx = 9;

  // The caption's height at `widthCss`, rounded up to whole device pixels, with its font shrunk
  // so that neither the title nor the usage line is cut.
  function captionHeightAt(widthCss, ratio) {
    caption.style.width = `${widthCss}px`;
    caption.style.height = "";
    caption.style.fontSize = `${kCaptionFontPx}px`;
    const room = caption.clientWidth - 16; // the caption's side padding
    const widest = Math.max(...[...caption.children].filter((span) => span.id !== "gap")
      .map((span) => span.getBoundingClientRect().width));
    if (widest > room) {
      const shrunk = Math.max(kSmallestCaptionFontPx, Math.floor((kCaptionFontPx * room * 10) / widest) / 10);
      caption.style.fontSize = `${shrunk}px`;
    }
    return Math.ceil(caption.getBoundingClientRect().height * ratio - 0.01) / ratio;
  }

  // The window's size on screen: the largest whole number of device pixels a picture pixel that
  // fits the page with the caption above and the keys below; where not even one fits, the
  // largest smooth downscale that does. Its place: centred, on whole device pixels, so that
  // every picture pixel covers whole device pixels.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    const keysHeight = keys.getBoundingClientRect().height;
    let scale = Math.floor((viewWidth * ratio) / clientWidthPx);
    let captionHeight = 0;
    for (; scale >= 1; --scale) {
      captionHeight = captionHeightAt((clientWidthPx * scale) / ratio, ratio);
      if ((clientHeightPx * scale) / ratio + captionHeight + keysHeight <= viewHeight) break;
    }
    let widthPx = clientWidthPx * scale;
    let heightPx = clientHeightPx * scale;
    if (scale < 1) {
      // Narrower means a taller caption: settle the downscale in a few rounds.
      let factor = Math.min(1, (viewWidth * ratio) / clientWidthPx);
      for (let round = 0; round < 3; ++round) {
        captionHeight = captionHeightAt(Math.floor(clientWidthPx * factor) / ratio, ratio);
        factor = Math.min(factor, ((viewHeight - captionHeight - keysHeight) * ratio) / clientHeightPx);
      }
      factor = Math.max(factor, 0.05);
      widthPx = Math.floor(clientWidthPx * factor);
      heightPx = Math.floor(clientHeightPx * factor);
      captionHeight = captionHeightAt(widthPx / ratio, ratio);
    }
    const captionPx = Math.round(captionHeight * ratio);
    const leftPx = Math.max(0, Math.round((viewWidth * ratio - widthPx) / 2));
    const topPx = Math.max(0, Math.round((viewHeight * ratio - captionPx - keysHeight * ratio - heightPx) / 2));
    // The page's boxes take the window's place and size as near as layout goes: to 1/64 of a
    // CSS pixel, which at a ratio such as 1.5 falls between device pixels (229 / 1.5 =
    // 152.666...), so that the picture's edge rows would blend with what lies beside them. The
    // picture itself is put in place by a transform, which is exact.
    caption.style.height = `${captionPx / ratio}px`;
    root.style.setProperty("--picture-width", `${widthPx / ratio}px`);
    root.style.setProperty("--picture-height", `${heightPx / ratio}px`);
    root.style.left = `${leftPx / ratio}px`;
    root.style.top = `${topPx / ratio}px`;
    surface.style.transform =
      `translate(${leftPx / ratio}px, ${(topPx + captionPx) / ratio}px) ` +
      `scale(${widthPx / clientWidthPx / ratio}, ${heightPx / clientHeightPx / ratio})`;
    root.classList.toggle("smooth", scale < 1);
    root.classList.add("fitted");
    // What it was fitted to, for whoever waits for a fit (the tests).
    root.dataset.fittedTo = `${viewWidth} ${viewHeight} ${ratio}`;
  }

  // Fits, then again while the page's size changes with it: where the window was too large for
  // a shrunk page, the page had scroll bars, which go once it fits, with no event to say so.
  function fitSettled() {
    for (let round = 0; round < 3; ++round) {
      const before = `${document.documentElement.clientWidth} ${document.documentElement.clientHeight}`;
      fit();
      if (`${document.documentElement.clientWidth} ${document.documentElement.clientHeight}` === before) return;
    }
  }

  // Fits again whenever the page's size or its device pixel ratio (zoom, another screen) changes.
  function fitOnChanges() {
    window.addEventListener("resize", fitSettled);
    let ratioQuery;
    const watchRatio = () => {
      ratioQuery?.removeEventListener("change", onRatio);
      ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
      ratioQuery.addEventListener("change", onRatio);
    };
    function onRatio() {
      fitSettled();
      watchRatio();
    }
    watchRatio();
    document.fonts?.ready.then(fitSettled);
  }

  fitSettled();
  fitOnChanges();

  function showCaptionText(text) {
    const parts = /^(.*?\S)( {2,})(\S.*)$/.exec(text);
    const [title, gap, usage] = parts ? parts.slice(1) : [text, "", ""];
    document.getElementById("title").textContent = title;
    document.getElementById("gap").textContent = gap;
    document.getElementById("usage").textContent = usage;
    fitSettled();
  }

  function showNotice(text) {
    progress.hidden = true;
    noticeText.textContent = text;
    notice.hidden = false;
    document.getElementById("again").focus();
  }

  // The site kept (sw.js), asked for once the program runs, so that keeping it takes nothing from
  // the first visit's loading; and a new version of it looked for then, once everything this
  // visit runs has come (browsers look by themselves only once a day). A new version runs at the
  // next visit.
  function keepForOffline() {
    navigator.serviceWorker?.register("sw.js")
      .then((registration) => registration.active && registration.update())
      .catch((error) => console.warn(`no offline copy, or no new version: ${error.message}`));
  }

  // Called by the program (app/web/desktop_web.cpp).
  window.vexloKidney = {
    state: "starting",
    showCaption(text) {
      showCaptionText(text);
      progress.hidden = true;
      canvas.focus();
      if (this.state === "starting") keepForOffline();
      this.state = "running";
    },
    showFailure(text) {
      this.state = "failed";
      showNotice(`Vexlo Kidney cannot run: ${text}`);
    },
  };

  // Which keys reach the program. SDL listens for keys on the whole window and cancels what it
  // reads, Tab included: left to it, the focus could never leave the canvas (a keyboard trap, for
  // a page framed by another site too), and Enter or Space on a focused button would reach the
  // program instead of pressing the button. So the program gets the keys typed while the canvas
  // or nothing in particular has the focus, Tab never, and the browser keeps the rest.
  // The keypad's + - / * and . type the same characters as the main row's, and the program reads
  // characters. SDL takes the keypad's keys for navigation keys (its F1-F15 range spans their
  // codes) and cancels their keydown, so the browser never types them: they reach nobody but
  // the browser, which then types them for the program as for any other key.
  const keypadKeys = new Set(["NumpadAdd", "NumpadSubtract", "NumpadDivide", "NumpadMultiply", "NumpadDecimal"]);
  const forProgram = (target) => !(target instanceof Element) || target === canvas || target === document.body;
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, (event) => {
      if (event.key === "Tab" || !forProgram(event.target) || (type !== "keypress" && keypadKeys.has(event.code))) {
        event.stopImmediatePropagation();
      }
    }, { capture: true });
  }

  // Whether the picture takes the keys shows in the caption, as a desktop window's title bar shows
  // whether the window is active (page.css).
  canvas.addEventListener("focus", () => root.classList.add("active"));
  canvas.addEventListener("blur", () => root.classList.remove("active"));

  // The key buttons type their key as the keyboard does: SDL reads a key's press (Escape) by its
  // code, and the character it types (the rest) from the legacy codes, which a made event
  // carries only when set.
  function typeKey(key) {
    const code = key === "Escape" ? 27 : key.charCodeAt(0);
    for (const type of key === "Escape" ? ["keydown", "keyup"] : ["keydown", "keypress", "keyup"]) {
      const event = new KeyboardEvent(type, { key, code: key === "Escape" ? "Escape" : "", bubbles: true, cancelable: true });
      Object.defineProperties(event, {
        keyCode: { value: type === "keypress" ? 0 : code },
        which: { value: code },
        charCode: { value: type === "keypress" ? code : 0 },
      });
      window.dispatchEvent(event);
    }
  }
  for (const button of keys.querySelectorAll("button")) {
    button.addEventListener("click", () => typeKey(button.dataset.key));
  }
  // A button pressed with a finger, a pen or the mouse takes no focus, so that a key typed after it
  // goes to the program; reached with Tab, it keeps the focus until Tab moves it on.
  keys.addEventListener("pointerdown", (event) => event.preventDefault());
  keys.addEventListener("mousedown", (event) => event.preventDefault());

  // Touch and pens: SDL would take each touch for a press of the mouse button, so that every
  // drag clicked. Here a tap is a click (two close together a double-click, which SDL counts),
  // and a drag only moves the pointer.
  const kTapSlopCss = 10; // movement that still counts as a tap
  let contact;
  function mouse(type, x, y) {
    const box = canvas.getBoundingClientRect();
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
    canvas.dispatchEvent(new MouseEvent(type, {
      clientX: x, clientY: y, button: 0, buttons: type === "mousedown" ? 1 : 0, bubbles: true, cancelable: true, view: window,
    }));
  }
  canvas.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "mouse" || !event.isPrimary) return;
    event.preventDefault(); // no mouse events of the browser's making for this contact
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    contact = { id: event.pointerId, x: event.clientX, y: event.clientY, dragged: false };
    mouse("mousemove", event.clientX, event.clientY);
  });
  canvas.addEventListener("pointermove", (event) => {
    if (contact?.id !== event.pointerId) return;
    if (Math.hypot(event.clientX - contact.x, event.clientY - contact.y) > kTapSlopCss) contact.dragged = true;
    mouse("mousemove", event.clientX, event.clientY);
  });
  canvas.addEventListener("pointerup", (event) => {
    if (contact?.id !== event.pointerId) return;
    if (!contact.dragged) {
      mouse("mousedown", contact.x, contact.y);
      mouse("mouseup", contact.x, contact.y);
    }
    contact = undefined;
  });
  canvas.addEventListener("pointercancel", () => {
    contact = undefined;
  });
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(type, (event) => {
      if (event.target !== canvas) return;
      event.stopImmediatePropagation();
      event.preventDefault();
    }, { capture: true, passive: false });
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

  document.getElementById("again").addEventListener("click", () => location.reload());
  canvas.addEventListener("mousedown", () => canvas.focus());

  // The program's files failing to load must be said, not leave the page waiting for ever. A page
  // opened from a file cannot load them in every browser: it must be served.
  const failedToLoad = (file, why) => {
    if (window.vexloKidney.state !== "starting") return;
    if (location.protocol === "file:") {
      window.vexloKidney.showFailure("this page must be served, not opened as a file: serve its folder with " +
        "python3 -m http.server (or scripts/serve-web.sh from the project's sources) and open the address it gives");
      return;
    }
    window.vexloKidney.showFailure(`its program (${file}) did not load${why ? `: ${why}` : ""}`);
  };

  // How much of the program has come, under the first slide. Keys typed meanwhile go nowhere:
  // the line says so.
  const programBytes = Number(root.dataset.programBytes) || 0;
  function showProgress(bytes) {
    progress.hidden = window.vexloKidney.state !== "starting";
    const megabytes = (n) => (n / 1e6).toFixed(1);
    document.getElementById("progress-bar").value = programBytes ? Math.min(1, bytes / programBytes) : 0;
    document.getElementById("progress-text").textContent = programBytes
      ? `Loading the program: ${megabytes(bytes)} of ${megabytes(programBytes)} MB; keys work once it runs`
      : `Loading the program: ${megabytes(bytes)} MB; keys work once it runs`;
  }

  // A download that stops: this long without a byte, and the page says so.
  const kLongestSilenceMs = 20000;

  // The program's files, fetched here rather than by its loader so that the page can tell how
  // much has come and when nothing comes any more. Resolves to a file's bytes; rejects with what
  // went wrong.
  let programBytesCome = 0;
  async function fetchProgramFile(file) {
    const silence = new AbortController();
    let silent;
    const heard = () => {
      clearTimeout(silent);
      silent = setTimeout(() => silence.abort(), kLongestSilenceMs);
    };
    heard();
    try {
      const answer = await fetch(file, { signal: silence.signal });
      if (!answer.ok) throw new Error(`the server answered ${answer.status}`);
      const parts = [];
      let bytes = 0;
      const reader = answer.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        heard();
        parts.push(value);
        bytes += value.length;
        programBytesCome += value.length;
        showProgress(programBytesCome);
      }
      const whole = new Uint8Array(bytes);
      let at = 0;
      for (const part of parts) {
        whole.set(part, at);
        at += part.length;
      }
      return whole;
    } catch (error) {
      if (silence.signal.aborted) throw new Error(`nothing came for ${kLongestSilenceMs / 1000} s`);
      throw error;
    } finally {
      clearTimeout(silent);
    }
  }

  // emscripten's settings for vexlo-kidney.js.
  const kProgramFile = "vexlo-kidney.wasm";
  let program;
  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    instantiateWasm(imports, receiveInstance) {
      program
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((made) => receiveInstance(made.instance, made.module))
        .catch((error) => failedToLoad(kProgramFile, error.message));
      return {};
    },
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

  // The first slide comes first on a slow link: the program's files follow once it has come. The
  // loader runs as the page's own script once all of it has come.
  function loadProgram() {
    if (typeof WebAssembly !== "object") {
      window.vexloKidney.showFailure("this browser does not run WebAssembly");
      return;
    }
    program = fetchProgramFile(kProgramFile);
    program.catch((error) => failedToLoad(kProgramFile, error.message));
    const kLoaderFile = "vexlo-kidney.js";
    fetchProgramFile(kLoaderFile).then((bytes) => {
      const script = document.createElement("script");
      script.textContent = new TextDecoder().decode(bytes);
      document.body.append(script);
    }, (error) => failedToLoad(kLoaderFile, error.message));
  }
  if (firstSlide.complete) loadProgram();
  else {
    firstSlide.addEventListener("load", loadProgram, { once: true });
    firstSlide.addEventListener("error", loadProgram, { once: true });
  }
  showProgress(0);

})();
