// The program's coming: its files fetched with a line saying how much has come, each checked for
// what it must be (a download that stops, a file missing or of the wrong kind, a policy that
// forbids it: each said, naming the file), the program started from them, and the site kept for
// the next visit.
import { pageState, setPageState } from "./state.js";

const root = document.getElementById("window");
const canvas = document.getElementById("canvas");
const firstSlide = document.querySelector("#picture img");

// What the site's Content-Security-Policy forbade, as the browser reports it.
const violations = [];
document.addEventListener("securitypolicyviolation", (event) => violations.push(event));

// The site kept (sw.js), asked for once the program runs, so that keeping it takes nothing from
// the first visit's loading; and a new version of it looked for then, once everything this visit
// runs has come (browsers look by themselves only once a day). A new version runs at the next
// visit. Where the page may keep nothing (a sandboxed frame, where even asking throws; a
// non-secure origin, where there is no worker), it runs without.
export function keepForOffline() {
  try {
    navigator.serviceWorker?.register("sw.js")
      .then((registration) => registration.active && registration.update())
      .catch((error) => console.warn(`no offline copy, or no new version: ${error.message}`));
  } catch (error) {
    console.warn(`no offline copy: ${error.message}`);
  }
}

// One of the program's files failing to load ends the start, said, naming it. A page opened from a
// file cannot load them in every browser: it must be served (index.html says how).
const failedToLoad = (file, why) => {
  if (pageState() !== "starting") return;
  if (location.protocol === "file:") setPageState("failed", document.getElementById("not-served").textContent);
  else setPageState("failed", `Vexlo Kidney cannot run: its program (${file}) did not load${why ? `: ${why}` : ""}`);
};

// How much of the program has come, under the first slide. Keys typed meanwhile go nowhere:
// the line says so.
const programBytes = Number(root.dataset.programBytes) || 0;
function showProgress(bytes) {
  if (pageState() !== "starting") return;
  const megabytes = (n) => (n / 1e6).toFixed(1);
  document.getElementById("progress").hidden = false;
  document.getElementById("progress-bar").value = programBytes ? Math.min(1, bytes / programBytes) : 0;
  document.getElementById("progress-text").textContent = programBytes
    ? `Loading the program: ${megabytes(bytes)} of ${megabytes(programBytes)} MB; keys work once it runs`
    : `Loading the program: ${megabytes(bytes)} MB; keys work once it runs`;
}

// A download that stops: this long without a byte, and the page says so.
const kLongestSilenceMs = 20000;

// The program's files, and what each must be. A host that answers a missing file with its page
// (status 200), or sends a file as another type, must be told apart from the file itself.
const kProgramFile = "vexlo-kidney.wasm";
const kLoaderFile = "vexlo-kidney.js";
const kWasmMagic = [0x00, 0x61, 0x73, 0x6d]; // "\0asm"
function checkContent(file, answer, bytes) {
  if (file === kProgramFile) {
    if (!kWasmMagic.every((byte, i) => bytes[i] === byte)) {
      throw new Error(`the server sent ${answer.headers.get("Content-Type") || "a file of no type"}, not WebAssembly`);
    }
    return;
  }
  const type = (answer.headers.get("Content-Type") ?? "").trim();
  if (!/^(text|application)\/(javascript|ecmascript)\b/i.test(type)) {
    throw new Error(`the server sent it as ${type || "a file of no type"}, not as JavaScript`);
  }
}

// The rule of the site's Content-Security-Policy that stopped `what` ("connect-src 'none'"), from
// what the browser reported; "" where it reported nothing of it. The browser may report a moment
// after the refusal itself.
async function ruleAgainst(matches) {
  for (const deadline = Date.now() + 1000; ; await new Promise((resolve) => setTimeout(resolve, 50))) {
    const violation = violations.find(matches);
    if (violation) {
      const rules = violation.originalPolicy.split(";").map((rule) => rule.trim()).filter(Boolean);
      const named = (directive) => rules.find((rule) => rule.split(/\s+/)[0].toLowerCase() === directive);
      return named(violation.effectiveDirective) ?? named("script-src") ?? named("default-src") ?? violation.originalPolicy;
    }
    if (Date.now() > deadline) return "";
  }
}

// The program's files, fetched here rather than by the browser's module loader so that the page
// can tell how much has come and when nothing comes any more. Resolves to a file's bytes; rejects
// with what went wrong.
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
    checkContent(file, answer, whole);
    return whole;
  } catch (error) {
    if (silence.signal.aborted) throw new Error(`nothing came for ${kLongestSilenceMs / 1000} s`);
    const url = new URL(file, location.href).href;
    const rule = error instanceof TypeError ? await ruleAgainst((violation) => violation.blockedURI === url) : "";
    if (rule) throw new Error(`the site's Content-Security-Policy does not allow it ("${rule}")`);
    throw error;
  } finally {
    clearTimeout(silent);
  }
}

// Whether this page may run WebAssembly at all: a site's Content-Security-Policy may forbid it
// (its script-src without 'wasm-unsafe-eval'). Asked of the smallest module there is, before a
// byte of the program comes. Resolves to "" where it may, or to why not.
const kEmptyModule = new Uint8Array([...kWasmMagic, 0x01, 0x00, 0x00, 0x00]);
async function whyNoWebAssembly() {
  if (typeof WebAssembly !== "object") return "this browser does not run WebAssembly";
  try {
    // (WebKit refuses at the instance, the others at the module already.)
    new WebAssembly.Instance(new WebAssembly.Module(kEmptyModule));
    return "";
  } catch (error) {
    // Where the browser reports no violation of it (WebKit), its message quotes the rule.
    const rule = /directive:?\s*"([^"]+)"/.exec(error.message)?.[1] ??
      (await ruleAgainst((violation) => /^(wasm-)?eval$/.test(violation.blockedURI)));
    return rule
      ? `the site's Content-Security-Policy forbids WebAssembly: its rule "${rule}" does not allow 'wasm-unsafe-eval'`
      : `this page may not run WebAssembly: ${error.message}`;
  }
}

// What the program calls on the page (app/web/desktop_web.cpp). Nothing of the page's may throw
// back into the program, where it would be taken for the program's own failure.
const pageForProgram = (showCaption) => ({
  showCaption(text) {
    try {
      showCaption(text);
    } catch (error) {
      console.error(`the page could not show the caption: ${error.message}`);
    }
  },
  showFailure(text) {
    setPageState("failed", `Vexlo Kidney cannot run: ${text}`);
  },
});

// The first slide comes first on a slow link: the program's files follow once it has come. The
// loader is an ES module (a factory, no global of its own), imported once its bytes have come
// and been checked, and started with the WebAssembly's bytes.
async function loadProgram(showCaption) {
  const whyNot = await whyNoWebAssembly();
  if (whyNot) {
    setPageState("failed", `Vexlo Kidney cannot run: ${whyNot}`);
    return;
  }
  const program = fetchProgramFile(kProgramFile);
  program.catch((error) => failedToLoad(kProgramFile, error.message));
  let createProgram;
  try {
    await fetchProgramFile(kLoaderFile);
    ({ default: createProgram } = await import(`./${kLoaderFile}`));
  } catch (error) {
    failedToLoad(kLoaderFile, error.message);
    return;
  }
  createProgram({
    canvas,
    page: pageForProgram(showCaption),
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
      setPageState("ended", status === 0 ? "Vexlo Kidney has ended." : `Vexlo Kidney has ended with status ${status}.`);
    },
    onAbort(what) {
      setPageState("failed", `Vexlo Kidney stopped: ${what}`);
    },
  }).catch((error) => setPageState("failed", `Vexlo Kidney stopped: ${error.message ?? error}`));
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
// `showCaption(text)` is called with the program's caption once it runs.
export function startLoading(showCaption) {
  keepLastPicture();
  const load = () => loadProgram(showCaption);
  if (firstSlide.complete) load();
  else {
    firstSlide.addEventListener("load", load, { once: true });
    firstSlide.addEventListener("error", load, { once: true });
  }
  showProgress(0);
}
