// The program's coming: its files fetched with a line saying how much has come (a download that
// stops is said, as is one that fails), emscripten's settings for its loader, the notice when it
// ends or fails, and the site kept for the next visit.
const root = document.getElementById("window");
const canvas = document.getElementById("canvas");
const notice = document.getElementById("notice");
const noticeText = document.getElementById("notice-text");
const progress = document.getElementById("progress");
const firstSlide = document.querySelector("#picture img");

// Shows `text` over the picture, with the button that starts the page again.
export function showNotice(text) {
  progress.hidden = true;
  noticeText.textContent = text;
  notice.hidden = false;
  document.getElementById("again").focus();
}

// The site kept (sw.js), asked for once the program runs, so that keeping it takes nothing from
// the first visit's loading; and a new version of it looked for then, once everything this visit
// runs has come (browsers look by themselves only once a day). A new version runs at the next
// visit.
export function keepForOffline() {
  navigator.serviceWorker?.register("sw.js")
    .then((registration) => registration.active && registration.update())
    .catch((error) => console.warn(`no offline copy, or no new version: ${error.message}`));
}

// The program's files failing to load must be said, not leave the page waiting for ever. A page
// opened from a file cannot load them in every browser: it must be served (index.html says how).
const failedToLoad = (file, why) => {
  if (window.vexloKidney.state !== "starting") return;
  if (location.protocol === "file:") {
    window.vexloKidney.state = "failed";
    showNotice(document.getElementById("not-served").textContent);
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

// A program that ends gives its window back, and SDL, which cannot remove a canvas, sets its
// size to 0, which would blank it: the last picture stays, dimmed under the notice.
function keepLastPicture() {
  for (const dimension of ["width", "height"]) {
    const { get, set } = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, dimension);
    Object.defineProperty(canvas, dimension, {
      get() { return get.call(this); },
      set(value) { if (value !== 0) set.call(this, value); },
    });
  }
}

// Starts loading the program, once the first slide has come (it comes first on a slow link).
export function startLoading() {
  keepLastPicture();
  document.getElementById("again").addEventListener("click", () => location.reload());
  if (firstSlide.complete) loadProgram();
  else {
    firstSlide.addEventListener("load", loadProgram, { once: true });
    firstSlide.addEventListener("error", loadProgram, { once: true });
  }
  showProgress(0);
}
