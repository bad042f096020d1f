// The program's page in a real browser, for the browser tests and the browser benchmark: Debian's
// Chromium and Firefox ESR through puppeteer-core, WebKit through webkit.mjs, headless, with every
// picture the program draws on its canvas identified as it is drawn (hooks on createImageBitmap
// and drawImage, installed before the page's own scripts), so that what was shown is known
// exactly however busy the machine is.
import { execFileSync } from "node:child_process";
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

import puppeteer from "puppeteer-core";

import { launchWebKit } from "./webkit.mjs";

// Generous limits, never fixed waits: the machine may be busy.
export const kStartMs = 60000;

// Runs in the page: identifies each picture the program shows (a bitmap it keeps of a slide,
// drawn on its canvas) by the middle row of the picture area (the first one by all its pixels
// too), with the time since navigation began, counts the browser's animation frames (display
// refreshes), and keeps each Tab pressed.
export function watchPresents(fingerprints) {
  const [width, height] = fingerprints.visible;
  const border = fingerprints.border;
  const rows = fingerprints.slides.map((s) => Uint8Array.from(atob(s.middle_row), (c) => c.charCodeAt(0)));
  const sameRgb = (data, at, row) => {
    for (let x = 0; x < width * 4; x += 4) {
      if (data[at + x] !== row[x] || data[at + x + 1] !== row[x + 1] || data[at + x + 2] !== row[x + 2]) return false;
    }
    return true;
  };
  // The visible part of a slide in `image` (ImageData), from its pixel (left, top).
  const slotOf = (image, left, top) => rows.findIndex((row) => sameRgb(image.data, ((top + Math.floor(height / 2)) * image.width + left) * 4, row));
  const fnv = (image, left, top) => {
    let hash = 2166136261;
    for (let y = top; y < top + height; ++y) {
      for (let x = left; x < left + width; ++x) {
        const at = (y * image.width + x) * 4;
        for (let c = 0; c < 3; ++c) hash = Math.imul(hash ^ image.data[at + c], 16777619) >>> 0;
      }
    }
    return hash;
  };
  window.presents = [];
  const shown = (slot, fnvOfFirst) => {
    window.presents.push({ slot, ms: performance.now(), fnv: window.presents.length === 0 ? fnvOfFirst() : undefined });
  };
  // Bitmaps of a slide's visible part, known by the slide they were made of; the first one drawn
  // is read back off the canvas whole, as it came out there.
  const kept = new WeakMap();
  const make = window.createImageBitmap;
  window.createImageBitmap = async function (source, ...rest) {
    const bitmap = await make.call(this, source, ...rest);
    if (source instanceof ImageData && source.width === width && source.height === height) {
      kept.set(bitmap, slotOf(source, 0, 0));
    }
    return bitmap;
  };
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (image, ...rest) {
    draw.call(this, image, ...rest);
    const slot = kept.get(image);
    if (slot !== undefined) {
      shown(slot, () => fnv(this.getImageData(0, 0, this.canvas.width, this.canvas.height), border, border));
    }
  };
  // Each Tab pressed, to be read once it has gone through the page: whether the page kept it from
  // the browser, whose key it is.
  window.tabs = [];
  window.addEventListener("keydown", (event) => {
    if (event.key === "Tab") window.tabs.push(event);
  }, { capture: true });
  window.animationFrames = 0;
  const tick = () => {
    window.animationFrames += 1;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The first program called `name` on the PATH; throws one line naming the Debian package to
// install when there is none.
function findProgram(name, debianPackage) {
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    try {
      accessSync(join(folder, name), constants.X_OK);
      return join(folder, name);
    } catch {
      // not in this folder
    }
  }
  throw new Error(`${name} is not on the PATH: install Debian's package ${debianPackage}`);
}

// The browser engines the page is tested in, each Debian's, headless: Chromium (no sandbox, as
// CI runs as root; no background traffic, as this machine has no way out and would only queue
// refused connections), Firefox ESR (through WebDriver BiDi) and WebKitGTK's MiniBrowser (through
// WebKitWebDriver, on the X display DISPLAY names: webkit.mjs).
export const engines = ["chromium", "firefox", "webkit"];

// MiniBrowser, from the WebKitGTK package that installed it.
function findMiniBrowser() {
  try {
    const owner = execFileSync("dpkg-query", ["-S", "*/MiniBrowser"], { encoding: "utf8" });
    return owner.split("\n")[0].replace(/^[^:]*:[^:]*: /, "").replace(/^[^:]*: /, "").trim();
  } catch {
    throw new Error("MiniBrowser is missing: install Debian's package webkit2gtk-driver");
  }
}

export async function launchBrowser(engine = "chromium") {
  if (engine === "webkit") return launchWebKit(findProgram("WebKitWebDriver", "webkit2gtk-driver"), findMiniBrowser());
  if (engine === "firefox") {
    const browser = await puppeteer.launch({
      browser: "firefox", executablePath: findProgram("firefox-esr", "firefox-esr"), headless: true,
    });
    browser.engine = engine;
    return browser;
  }
  const browser = await puppeteer.launch({
    executablePath: findProgram("chromium", "chromium"),
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  browser.engine = engine;
  return browser;
}

// Records in page.problems, as one line each, what must never happen on the page: an uncaught
// exception or an unhandled rejection, a console error, a failed request or an error answer for
// one of the site's own files.
function watchProblems(page, url) {
  const site = new URL(url).origin;
  page.problems = [];
  const problem = (text) => page.problems.push(text);
  page.on("pageerror", (error) => problem(`page error: ${error.message ?? error}`));
  page.on("console", (message) => {
    if (message.type() === "error") problem(`console error: ${message.text()}`);
  });
  page.on("requestfailed", (request) => {
    if (!request.url().startsWith(site)) return;
    // An answer that came (its headers, status 200) and was still being read when the page went
    // or stopped reading is no fault of the site's: Chromium calls it aborted, also now and then
    // where the page has read it all (the program then runs from it), under load.
    if (request.failure()?.errorText === "net::ERR_ABORTED" && request.response()?.ok()) return;
    problem(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  page.on("response", (response) => {
    if (response.url().startsWith(site) && response.status() >= 400)
      problem(`answer ${response.status()} for ${response.url()}`);
  });
}

const kViewport = { width: 1280, height: 900, deviceScaleFactor: 1 };

// A new tab, watched for the presents and the problems of the page at `url` once it goes there.
// Each in a private browser context of its own (WebKit's, a browser of its own), so that no page
// finds the site kept by an earlier one's service worker; with `privateContext` false, in the
// browser's own, which a browser will install a web app from.
export async function newPage(browser, url, fingerprints, viewport = kViewport, { privateContext = true } = {}) {
  const context = browser.engine === "webkit" || !privateContext ? undefined : await browser.createBrowserContext();
  const page = await (context ?? browser).newPage();
  page.ownContext = context;
  page.engine = browser.engine;
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(watchPresents, fingerprints);
  watchProblems(page, url);
  return page;
}

// A fresh page of the program at `url`, running its loop (its second slide shown), watched for
// problems (watchProblems). `fingerprints` is slide-fingerprints' output.
export async function openPage(browser, url, fingerprints, viewport = kViewport) {
  const page = await newPage(browser, url, fingerprints, viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.presents.some((p) => p.slot === 1), { timeout: kStartMs, polling: 50 });
  return page;
}

// Closes the page and returns the problems seen on it that the caller did not cause on purpose:
// `expected` holds a pattern for each problem the caller caused, each of which must have been
// seen (else reported as "expected but not seen: ..."); `allowed`, patterns of what an engine
// may say of them besides, in its own words.
export async function closePage(page, { expected = [], allowed = [] } = {}) {
  await page.close();
  await page.ownContext?.close();
  const unexpected = page.problems.filter((text) => ![...expected, ...allowed].some((pattern) => pattern.test(text)));
  const missing = expected.filter((pattern) => !page.problems.some((text) => pattern.test(text)));
  return [...unexpected, ...missing.map((pattern) => `expected but not seen: ${pattern}`)];
}

// The slots of the pictures put so far, in order (-1: no slide).
export const shown = (page) => page.evaluate(() => window.presents.map((p) => p.slot));

// Keys of the main keyboard for the characters that puppeteer would type on the keypad in
// Chromium, where it gives them no text (the program reads the text). Firefox types the
// character itself.
const mainKeys = { "+": ["Equal", true], "*": ["Digit8", true], "-": ["Minus", false], "/": ["Slash", false] };

// The text of named keys that puppeteer types none for: the keypad's decimal key with Num Lock on.
const keyText = { NumpadDecimal: "." };

// Presses a key as a user types it: a character with its text, named keys such as "Escape" by
// name.
export async function press(page, key) {
  const main = page.engine === "chromium" ? mainKeys[key] : undefined;
  if (main) {
    const [code, shift] = main;
    if (shift) await page.keyboard.down("Shift");
    await page.keyboard.press(code, { text: key });
    if (shift) await page.keyboard.up("Shift");
  } else if (key.length === 1) {
    await page.keyboard.type(key);
  } else {
    await page.keyboard.press(key, { text: keyText[key] });
  }
}

// Canvas pixel (x, y) of the designed picture area, as page coordinates.
export function at(page, x, y) {
  return page.evaluate(
    (px, py) => {
      const canvas = document.getElementById("canvas");
      const box = canvas.getBoundingClientRect();
      return { x: box.left + ((px + 0.5) * box.width) / canvas.width, y: box.top + ((py + 0.5) * box.height) / canvas.height };
    },
    x,
    y,
  );
}

// Pictures put per second over `ms`.
export async function presentsPerSecond(page, ms) {
  const before = (await shown(page)).length;
  const started = Date.now();
  await new Promise((resolve) => setTimeout(resolve, ms));
  return (((await shown(page)).length - before) * 1000) / (Date.now() - started);
}
