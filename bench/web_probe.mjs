// web-probe: the program in each browser engine the tests use (browser.mjs's engines), measured
// as a user meets it: navigation to slide 1 drawn, then at the start pace and with the pointer at
// the fastest position, frames per second and the CPU share and memory of the engine's content
// process (the browser's process that works hardest meanwhile, read from /proc); and what the
// page downloads; and in Chromium, on a slow link (1.6 Mbit/s, 150 ms each way), how soon a
// slide is on screen and the program running, for this site and, where given, an earlier one.
// Prints markdown.
//
// Usage: node web_probe.mjs SITE_URL SITE_FOLDER FINGERPRINTS_JSON [LOADS [EARLIER_SITE_URL]]
//        (default 5 loads)
import { readFileSync, readdirSync } from "node:fs";
import { readFile, readdir } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { at, engines, launchBrowser, newPage, openPage, presentsPerSecond } from "./browser.mjs";

const [siteUrl, siteFolder, fingerprintsPath, loadsArgument = "5", earlierSiteUrl] = process.argv.slice(2);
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

console.log("| engine | navigation to slide 1 drawn, ms (median, range) | start pace: frames/s, content process CPU %, RSS MiB | " +
            "pointer at the fastest position: frames/s, CPU %, RSS MiB |\n|---|---|---|---|");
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
        paces = { start, fastest: await pace(page, browser.process().pid) };
      }
      await page.close();
    }
    const cells = (p) => `${p.framesPerSecond.toFixed(1)}, ${p.cpuPercent.toFixed(0)} %, ${p.rssMiB.toFixed(0)}`;
    console.log(`| ${engine} | ${median(firstSlideMs).toFixed(0)} (${Math.min(...firstSlideMs).toFixed(0)}-` +
                `${Math.max(...firstSlideMs).toFixed(0)}) | ${cells(paces.start)} | ${cells(paces.fastest)} |`);
  } finally {
    await browser.close();
  }
}

// Chromium's network emulation: a slow mobile link, as a user on the move has.
const kSlowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 };

// One load of the page at `url` over the slow link, with nothing cached: milliseconds from
// navigation to a slide on screen (the page's first slide painted, or the program's first
// picture put, whichever comes first) and to the program running (its first picture put).
async function slowLoad(browser, url) {
  const page = await newPage(browser, url, fingerprints);
  try {
    const devtools = await page.createCDPSession();
    await devtools.send("Network.enable");
    await devtools.send("Network.setCacheDisabled", { cacheDisabled: true });
    await devtools.send("Network.emulateNetworkConditions", kSlowLink);
    await page.evaluateOnNewDocument(() => {
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (entry.element?.tagName === "IMG") window.slidePaintedMs ??= entry.startTime;
        }
      }).observe({ type: "largest-contentful-paint", buffered: true });
    });
    await page.goto(url);
    await page.waitForFunction(() => window.presents.length > 0, { timeout: 120000, polling: 50 });
    return page.evaluate(() => ({
      slideMs: Math.min(window.slidePaintedMs ?? Infinity, window.presents[0].ms),
      programMs: window.presents[0].ms,
    }));
  } finally {
    await page.close();
    await page.ownContext?.close();
  }
}

{
  console.log("\n| Chromium, 1.6 Mbit/s, 150 ms latency | slide on screen, ms (median, range) | program running, ms (median, range) |\n|---|---|---|");
  const browser = await launchBrowser("chromium");
  try {
    for (const [name, url] of [["this site", siteUrl], ["earlier site", earlierSiteUrl]]) {
      if (!url) continue;
      const loads = [];
      for (let load = 0; load < Math.min(3, Number(loadsArgument)); ++load) loads.push(await slowLoad(browser, url));
      const cell = (key) => {
        const values = loads.map((l) => l[key]);
        return `${median(values).toFixed(0)} (${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)})`;
      };
      console.log(`| ${name} | ${cell("slideMs")} | ${cell("programMs")} |`);
    }
  } finally {
    await browser.close();
  }
}

console.log("\n| file the page downloads | bytes | gzipped (-9) |\n|---|---|---|");
let raw = 0;
let gzipped = 0;
for (const name of (await readdir(siteFolder)).filter((n) => n !== "LICENSE.txt").sort()) {
  const bytes = await readFile(join(siteFolder, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gzipped += packed;
  console.log(`| ${name} | ${bytes.length} | ${packed} |`);
}
console.log(`| all | ${raw} | ${gzipped} |`);
