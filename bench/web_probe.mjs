// web-probe: the program in a browser (Debian's Chromium, headless), measured as a user meets
// it: navigation to slide 1 drawn, frames per second and main-thread CPU at the start pace and
// with the pointer at the fastest position, and what the page downloads. Prints markdown.
//
// Usage: node web_probe.mjs SITE_URL SITE_FOLDER FINGERPRINTS_JSON [LOADS]   (default 5 loads)
import { readFile, readdir } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { at, launchBrowser, openPage, presentsPerSecond } from "./browser.mjs";

const [siteUrl, siteFolder, fingerprintsPath, loadsArgument = "5"] = process.argv.slice(2);
const fingerprints = JSON.parse(await readFile(fingerprintsPath, "utf8"));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Frames per second and the main thread's busy share (% of one core) over three seconds.
async function pace(page) {
  const busy = async () => (await page.metrics()).TaskDuration;
  const before = await busy();
  const started = Date.now();
  const framesPerSecond = await presentsPerSecond(page, 3000);
  return { framesPerSecond, cpuPercent: (100 * ((await busy()) - before)) / ((Date.now() - started) / 1000) };
}

const browser = await launchBrowser();
try {
  const firstSlideMs = [];
  let paces;
  for (let load = 0; load < Number(loadsArgument); ++load) {
    const page = await openPage(browser, siteUrl, fingerprints);
    firstSlideMs.push(await page.evaluate(() => window.presents.find((p) => p.slot === 0).ms));
    if (load === 0) {
      const start = await pace(page);
      const edge = await at(page, 2, 300); // the left edge: no pause at all
      await page.mouse.move(edge.x, edge.y);
      paces = { start, fastest: await pace(page) };
    }
    await page.close();
  }
  console.log(`| navigation to slide 1 drawn, ms (${firstSlideMs.length} loads) | median ${median(firstSlideMs).toFixed(0)} ` +
              `(${Math.min(...firstSlideMs).toFixed(0)}-${Math.max(...firstSlideMs).toFixed(0)}) |\n|---|---|`);
  console.log("\n| the program in the page | frames per second | main thread busy, % of one core |\n|---|---|---|");
  console.log(`| start pace | ${paces.start.framesPerSecond.toFixed(1)} | ${paces.start.cpuPercent.toFixed(0)} |`);
  console.log(`| pointer at the fastest position | ${paces.fastest.framesPerSecond.toFixed(1)} | ${paces.fastest.cpuPercent.toFixed(0)} |`);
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
} finally {
  await browser.close();
}
