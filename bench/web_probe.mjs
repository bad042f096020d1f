// web-probe: the program in each browser engine the tests use (browser.mjs's engines), measured
// as a user meets it: navigation to slide 1 drawn, then at the start pace and with the pointer at
// the fastest position, frames per second and the CPU share and memory of the engine's content
// process (the browser's process that works hardest meanwhile, read from /proc), and the CPU of
// the page hidden behind another tab; and in
// Chromium, side by side with the same site served with max-age (no service worker) and with a
// WebM of the slides: the bytes over the wire on a first visit and a return, and how soon a slide
// is on screen and the program (or video) running, at loopback speed and on a slow link
// (1.6 Mbit/s, 150 ms each way); a low-end phone (the processor slowed 4 and 6 times); and what
// the page downloads. Prints markdown.
//
// Usage: node web_probe.mjs SITE_URL SITE_FOLDER FINGERPRINTS_JSON LOADS VIDEO_FOLDER
//        (VIDEO_FOLDER holds slides.webm; its page is written there)
import { readFileSync, readdirSync } from "node:fs";
import { readFile, readdir, writeFile } from "node:fs/promises";
import { createServer as createHttpServer } from "node:http";
import { connect, createServer as createNetServer } from "node:net";
import { extname, join } from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";

import { at, closePage, engines, launchBrowser, newPage, openPage, presentsPerSecond, watchPresents } from "./browser.mjs";

const [siteUrl, siteFolder, fingerprintsPath, loadsArgument = "5", videoFolder] = process.argv.slice(2);
const fingerprints = JSON.parse(await readFile(fingerprintsPath, "utf8"));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The processes below `root` (its children, theirs, ...) and `root` itself.
function processTree(root) {
  const parents = new Map();
  for (const name of readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; ++i) {
    for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// CPU time so far (user and system, clock ticks of 1/100 s) and resident memory (MiB) of `pid`.
function usage(pid) {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
    const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
    return { ticks: Number(fields[11]) + Number(fields[12]), rssMiB: rss ? Number(rss[1]) / 1024 : 0 };
  } catch {
    return { ticks: 0, rssMiB: 0 };
  }
}

// Over three seconds: frames per second, and the content process's CPU share (% of one core)
// and resident memory at the end.
async function pace(page, browserPid) {
  const pids = processTree(browserPid);
  const before = new Map(pids.map((pid) => [pid, usage(pid).ticks]));
  const started = Date.now();
  const framesPerSecond = await presentsPerSecond(page, 3000);
  const seconds = (Date.now() - started) / 1000;
  let content = { ticks: -1, rssMiB: 0 };
  for (const pid of pids) {
    const now = usage(pid);
    const ticks = now.ticks - before.get(pid);
    if (ticks > content.ticks) content = { ticks, rssMiB: now.rssMiB };
  }
  return { framesPerSecond, cpuPercent: content.ticks / seconds, rssMiB: content.rssMiB };
}

// Over five seconds with the page hidden behind another tab (after two to let it settle): the CPU
// share of the browser's busiest process; where the engine's driver has one page a window, "-".
async function hiddenCpu(browser, page) {
  if (browser.engine === "webkit") return "-";
  const other = await (page.ownContext ?? browser).newPage();
  try {
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 30000 });
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const pids = processTree(browser.process().pid);
    const before = new Map(pids.map((pid) => [pid, usage(pid).ticks]));
    const started = Date.now();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const seconds = (Date.now() - started) / 1000;
    const busiest = Math.max(...pids.map((pid) => usage(pid).ticks - before.get(pid)));
    return `${(busiest / seconds).toFixed(1)} %`;
  } finally {
    await other.close();
  }
}

console.log("| engine | navigation to slide 1 drawn, ms (median, range) | start pace: frames/s, content process CPU %, RSS MiB | " +
            "pointer at the fastest position: frames/s, CPU %, RSS MiB | hidden behind another tab: CPU % |\n|---|---|---|---|---|");
for (const engine of engines) {
  const browser = await launchBrowser(engine);
  try {
    const firstSlideMs = [];
    let paces;
    for (let load = 0; load < Number(loadsArgument); ++load) {
      const page = await openPage(browser, siteUrl, fingerprints);
      firstSlideMs.push(await page.evaluate(() => window.presents.find((p) => p.slot === 0).ms));
      if (load === 0) {
        const start = await pace(page, browser.process().pid);
        const edge = await at(page, 2, 300); // the left edge: no pause at all
        await page.mouse.move(edge.x, edge.y);
        paces = { start, fastest: await pace(page, browser.process().pid), hidden: await hiddenCpu(browser, page) };
      }
      await page.close();
    }
    const cells = (p) => `${p.framesPerSecond.toFixed(1)}, ${p.cpuPercent.toFixed(0)} %, ${p.rssMiB.toFixed(0)}`;
    console.log(`| ${engine} | ${median(firstSlideMs).toFixed(0)} (${Math.min(...firstSlideMs).toFixed(0)}-` +
                `${Math.max(...firstSlideMs).toFixed(0)}) | ${cells(paces.start)} | ${cells(paces.fastest)} | ${paces.hidden} |`);
  } finally {
    await browser.close();
  }
}

// Chromium's network emulation: a slow mobile link, as a user on the move has.
const kSlowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 };

// Passes connections to `target` (an http://host:port/ address) and counts the bytes it sends
// back: what crosses the wire, headers and all, whoever asks (the page or its service worker).
async function countingProxy(target) {
  const { hostname, port } = new URL(target);
  const counter = { bytes: 0 };
  const server = createNetServer((incoming) => {
    const outgoing = connect(Number(port), hostname);
    incoming.pipe(outgoing);
    outgoing.on("data", (chunk) => { counter.bytes += chunk.length; });
    outgoing.pipe(incoming);
    const end = () => { incoming.destroy(); outgoing.destroy(); };
    incoming.on("error", end);
    outgoing.on("error", end);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  counter.url = `http://127.0.0.1:${server.address().port}/`;
  counter.stop = () => new Promise((resolve) => server.close(resolve));
  return counter;
}

// Serves `folder` as a plain static server that lets the browser keep every file for a year
// (Cache-Control max-age) and has no service worker: the page as a cached site, for comparison.
async function serveWithMaxAge(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                  ".jpg": "image/jpeg", ".png": "image/png", ".webm": "video/webm", ".webmanifest": "application/manifest+json" };
  const server = createHttpServer(async (request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.slice(1) || "index.html";
    if (name === "sw.js" || name.includes("..")) return response.writeHead(404).end();
    try {
      const body = await readFile(join(folder, name));
      const type = types[extname(name)] ?? "application/octet-stream";
      const packed = /^(text|application\/(wasm|manifest))/.test(type);
      const headers = { "Content-Type": type, "Cache-Control": "public, max-age=31536000" };
      // The build's Brotli copy where it made one, as the page's own server sends it: compressing
      // the program here, on each request, would cost seconds the comparison is not about.
      const bytes = packed ? await readFile(join(folder, `${name}.br`)).catch(() => brotliCompressSync(body)) : body;
      if (packed) headers["Content-Encoding"] = "br";
      response.writeHead(200, { ...headers, "Content-Length": bytes.length }).end(bytes);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, stop: () => new Promise((resolve) => server.close(resolve)) };
}

// Runs in the video's page: when its first frame was painted and when it played.
function watchVideo() {
  document.addEventListener("DOMContentLoaded", () => {
    const video = document.querySelector("video");
    if (!video) return;
    video.requestVideoFrameCallback((now) => { window.videoShownMs = now; });
    video.addEventListener("playing", () => { window.videoPlayingMs ??= performance.now(); });
  });
}

// One visit to `url` in `page`'s context, over `link` (or loopback): the bytes that crossed the
// wire (counted by `counter` until the page runs, and until its service worker has kept the site
// where it has one), and milliseconds from navigation to the first slide on screen and to
// running (the program's second slide, or the video playing).
async function visit(page, counter, url, link) {
  const devtools = await page.createCDPSession();
  await devtools.send("Network.enable");
  if (link) await devtools.send("Network.emulateNetworkConditions", link);
  await page.evaluateOnNewDocument(() => {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (entry.element?.tagName === "IMG") window.slidePaintedMs ??= entry.startTime;
    }).observe({ type: "largest-contentful-paint", buffered: true });
  });
  await page.evaluateOnNewDocument(watchVideo);
  const before = counter.bytes;
  await page.goto(url);
  await page.waitForFunction(() => window.videoPlayingMs !== undefined || window.presents?.some((p) => p.slot === 1),
                             { timeout: 180000, polling: 50 });
  const times = await page.evaluate(() => ({
    slideMs: window.videoShownMs ?? Math.min(window.slidePaintedMs ?? Infinity, window.presents.find((p) => p.slot === 0)?.ms ?? Infinity),
    runningMs: window.videoPlayingMs ?? window.presents.find((p) => p.slot === 1).ms,
  }));
  // The service worker's own fetches, where the page has one, count too.
  await page.evaluate(async () => {
    if (!navigator.serviceWorker || !(await navigator.serviceWorker.getRegistration())) return;
    const registration = await navigator.serviceWorker.ready;
    while (registration.installing || registration.waiting) await new Promise((resolve) => setTimeout(resolve, 100));
  });
  await new Promise((resolve) => setTimeout(resolve, 1000)); // what was under way
  return { bytes: counter.bytes - before, ...times };
}

// Visits `url` twice in a fresh browser context (nothing kept), the second visit a new page of
// the same context as a user's return; each at loopback speed and over the slow link.
async function twoVisits(browser, url, link) {
  const counter = await countingProxy(url);
  const context = await browser.createBrowserContext();
  try {
    const visits = [];
    for (let n = 0; n < 2; ++n) {
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 900, deviceScaleFactor: 1 });
      await page.evaluateOnNewDocument(watchPresents, fingerprints);
      visits.push(await visit(page, counter, counter.url, link));
      await page.close();
    }
    return visits;
  } finally {
    await context.close();
    await counter.stop();
  }
}

// The WebM of the same slides at 10 frames a second, in a page that loops it.
async function videoSite(folder) {
  await writeFile(join(folder, "index.html"), '<!DOCTYPE html><html lang="en"><title>Video</title><link rel="icon" href="data:,">' +
    '<video src="slides.webm" width="1024" height="768" autoplay muted loop playsinline></video></html>');
  return folder;
}

{
  const browser = await launchBrowser("chromium");
  const maxAge = await serveWithMaxAge(siteFolder);
  const video = await serveWithMaxAge(await videoSite(videoFolder));
  try {
    console.log(`\n| Chromium: a visit and a return (medians of ${loadsArgument}, the three sites in turn) | bytes over the wire | ` +
                "slide on screen, ms | running, ms |\n|---|---|---|---|");
    const sites = [["this page", siteUrl], ["this page, served with max-age", maxAge.url], ["WebM of the slides (10 frames/s)", video.url]];
    for (const [linkName, link] of [["loopback", undefined], ["1.6 Mbit/s, 150 ms", kSlowLink]]) {
      // Interleaved, so that the machine's drift falls on all three alike.
      const runs = sites.map(() => [[], []]);
      for (let load = 0; load < Number(loadsArgument); ++load) {
        for (const [n, [, url]] of sites.entries()) {
          (await twoVisits(browser, url, link)).forEach((v, which) => runs[n][which].push(v));
        }
      }
      for (const [n, [name]] of sites.entries()) {
        for (const [which, visits] of [["first visit", runs[n][0]], ["return", runs[n][1]]]) {
          const of = (key) => median(visits.map((v) => v[key])).toFixed(0);
          console.log(`| ${name}, ${linkName}, ${which} | ${of("bytes")} | ${of("slideMs")} | ${of("runningMs")} |`);
        }
      }
    }

    // A low-end phone: the page at 390 x 844 at 3x, touch, its processor throttled; a finger held
    // at the fastest position. The video's frames dropped, beside it.
    console.log("\n| Chromium, phone (390 x 844 at 3x), processor slowed | program: pictures a display refresh (pictures/s) | WebM: frames dropped of shown |\n|---|---|---|");
    for (const rate of [4, 6]) {
      const page = await openPage(browser, siteUrl, fingerprints, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const devtools = await page.createCDPSession();
      await devtools.send("Emulation.setCPUThrottlingRate", { rate });
      const edge = await at(page, 2, 300);
      await page.touchscreen.touchStart(edge.x, edge.y);
      await page.touchscreen.touchMove(edge.x, edge.y + 1);
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const counts = () => page.evaluate(() => [window.animationFrames, window.presents.length]);
      const [frames, presents] = await counts();
      await new Promise((resolve) => setTimeout(resolve, 5000));
      const [framesNow, presentsNow] = await counts();
      await page.touchscreen.touchEnd();
      await closePage(page);
      const played = await newPage(browser, video.url, fingerprints, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const videoTools = await played.createCDPSession();
      await videoTools.send("Emulation.setCPUThrottlingRate", { rate });
      await played.goto(video.url);
      await played.waitForFunction(() => document.querySelector("video")?.currentTime > 1, { timeout: 60000 });
      await new Promise((resolve) => setTimeout(resolve, 5000));
      const quality = await played.evaluate(() => {
        const { droppedVideoFrames, totalVideoFrames } = document.querySelector("video").getVideoPlaybackQuality();
        return { droppedVideoFrames, totalVideoFrames };
      });
      await closePage(played);
      console.log(`| ${rate}x | ${((presentsNow - presents) / (framesNow - frames)).toFixed(2)} (${((presentsNow - presents) / 5).toFixed(1)}) | ` +
                  `${quality.droppedVideoFrames} of ${quality.totalVideoFrames} |`);
    }
  } finally {
    await maxAge.stop();
    await video.stop();
    await browser.close();
  }
}

console.log("\n| file of the site | bytes | Brotli (as served) | gzip |\n|---|---|---|---|");
let raw = 0;
let brotli = 0;
let gzipped = 0;
for (const name of (await readdir(siteFolder)).filter((n) => !/\.(br|gz)$/.test(n) && !n.endsWith(".txt")).sort()) {
  const bytes = await readFile(join(siteFolder, name));
  const packed = await readFile(join(siteFolder, `${name}.br`)).catch(() => bytes);
  const gz = await readFile(join(siteFolder, `${name}.gz`)).catch(() => gzipSync(bytes, { level: 9 }));
  raw += bytes.length;
  brotli += packed.length;
  gzipped += gz.length;
  console.log(`| ${name} | ${bytes.length} | ${packed.length} | ${gz.length} |`);
}
console.log(`| all | ${raw} | ${brotli} | ${gzipped} |`);
