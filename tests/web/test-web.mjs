// The page in a real browser (browser.mjs): every judgement reads the exact sequence of slides
// the program put on its canvas, so a busy machine only makes the tests slower.
//
// Usage: node test-web.mjs SITE_URL FINGERPRINTS_JSON [ENGINE...]   (fingerprints from
// slide-fingerprints; every engine of browser.mjs's unless named; exit status 1 when a test fails)
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { after, before, describe, it } from "node:test";

import { at, closePage, engines, launchBrowser, newPage, openPage as openBrowserPage, press, presentsPerSecond, shown } from
  "./browser.mjs";

const [siteUrl, fingerprintsPath, ...named] = process.argv.slice(2);
const fingerprints = JSON.parse(await readFile(fingerprintsPath, "utf8"));
const slideCount = fingerprints.slides.length;
const kChangeMs = 30000;
// Longer than any frame takes at the start pace, even on a busy machine.
const kQuietMs = 2500;

// The browser of the engine whose tests run now.
let browser;

// A fresh page with the program running its loop, and how long it took to get there.
async function openPage(viewport) {
  const started = Date.now();
  const page = await openBrowserPage(browser, siteUrl, fingerprints, viewport);
  page.startedMs = Date.now() - started;
  return page;
}

// Closes the page; fails the test that used it with every problem seen on it but those it
// caused on purpose (browser.mjs's closePage).
async function finish(page, causedOnPurpose = {}) {
  const problems = await closePage(page, causedOnPurpose);
  assert.deepEqual(problems, [], `problems on the page:\n${problems.join("\n")}`);
}

const state = (page) => page.evaluate(() => window.vexloKidney.state);

// Waits until no picture has been put for kQuietMs; returns every slot shown so far.
async function standing(page) {
  const deadline = Date.now() + kChangeMs + kQuietMs;
  let seen = (await shown(page)).length;
  let since = Date.now();
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    const now = (await shown(page)).length;
    if (now !== seen) {
      seen = now;
      since = Date.now();
    } else if (Date.now() - since >= kQuietMs) {
      return shown(page);
    }
    assert.ok(Date.now() < deadline, "the loop did not stand still");
  }
}

// Waits until at least `count` more pictures are put after the first `from`; returns them.
async function next(page, from, count) {
  await page.waitForFunction((n) => window.presents.length >= n, { timeout: kChangeMs, polling: 20 }, from + count);
  return (await shown(page)).slice(from);
}

const step = (from, to) => (((to - from) % slideCount) + slideCount) % slideCount;
const steps = (slots, before) => slots.map((slot, i) => step(i === 0 ? before : slots[i - 1], slot));
const back = (frames) => slideCount - frames;

// Stops the start run with "/", which steps one frame back; returns the slots shown until then.
async function stop(page) {
  const before = (await shown(page)).length;
  await press(page, "/");
  const slots = await standing(page);
  const after = steps(slots.slice(before), slots[before - 1]);
  assert.deepEqual(after.slice(0, -1).filter((s) => s !== 1), [], `the run went on unevenly: ${after}`);
  assert.equal(after.at(-1), back(1), `"/" did not step back one: ${after}`);
  return slots;
}

for (const engine of named.length > 0 ? named : engines) describe(`the page in ${engine}`, { timeout: 180000 }, () => {
  before(async () => {
    browser = await launchBrowser(engine);
  });
  after(async () => browser?.close());

  it("shows slide 1 first, pixel for pixel, then loops forward one slide a present", async () => {
    const page = await openPage();
    const first = await page.evaluate(() => window.presents[0]);
    assert.equal(first.slot, 0);
    assert.equal(first.fnv, fingerprints.slides[0].fnv, "slide 1 differs from the program's decode");
    const slots = await next(page, 0, 30);
    // A picture put again unchanged (the window's first expose) is no step; every other is one.
    assert.deepEqual(steps(slots.slice(1), slots[0]).filter((s) => s !== 0 && s !== 1), []);
    assert.equal(await page.evaluate(() => document.getElementById("caption").textContent),
                 "Kidney Cam and Roller Yoke                Use: SpaceBar + - / * mouse , .      ESC to Quit");
    console.log(`navigation to slide 2 on screen: ${page.startedMs} ms`);
    await finish(page);
  });

  it("runs at the pointer's speed, never more often than the display refreshes", async () => {
    const page = await openPage();
    const startPace = await presentsPerSecond(page, 3000);
    const corner = await at(page, 1000, 700); // the slowest pointer position, still fast
    await page.mouse.move(corner.x, corner.y);
    const pointerPace = await presentsPerSecond(page, 3000);
    const edge = await at(page, 2, 300); // on the left edge: no pause at all
    await page.mouse.move(edge.x, edge.y);
    const frames = await page.evaluate(() => window.animationFrames);
    const presents = (await shown(page)).length;
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const framesDone = (await page.evaluate(() => window.animationFrames)) - frames;
    const presentsDone = (await shown(page)).length - presents;
    console.log(`frames per second: start pace ${startPace.toFixed(1)}, lower right ${pointerPace.toFixed(1)}; ` +
                `at the left edge ${presentsDone} presents in ${framesDone} display refreshes`);
    assert.ok(startPace > 0);
    assert.ok(pointerPace > 3 * startPace, `${pointerPace} is not much faster than ${startPace}`);
    assert.ok(presentsDone <= framesDone + 1, `${presentsDone} presents in ${framesDone} refreshes`);
    await finish(page);
  });

  it("answers each key of the table as the desktop program does", async () => {
    const page = await openPage();
    await page.focus("#canvas");
    await stop(page);
    // From a standing loop: each key's presents, as steps (forward; back as 24 - n), then the
    // loop stands again. Run keys run until "/" stops them where they are.
    const table = [
      { key: "*", steps: [1] },
      { key: " ", steps: [1] },
      { key: ".", steps: [1] },
      { key: "/", steps: [back(1)] },
      { key: "a", steps: [] },
      { key: "7", steps: [] },
      { key: "+", run: [2, 1, 1] },
      { key: ",", run: [2, 1, 1] },
      { key: "-", run: [back(2), back(1), back(1)] },
      // The keypad's keys type the same characters.
      { key: "NumpadMultiply", steps: [1] },
      { key: "NumpadDecimal", steps: [1] },
      { key: "NumpadDivide", steps: [back(1)] },
      { key: "NumpadAdd", run: [2, 1, 1] },
      { key: "NumpadSubtract", run: [back(2), back(1), back(1)] },
    ];
    for (const entry of table) {
      const before = await shown(page);
      await press(page, entry.key);
      if (entry.steps) {
        const after = await standing(page);
        assert.deepEqual(steps(after.slice(before.length), before.at(-1)), entry.steps, `key "${entry.key}"`);
      } else {
        // The run's first presents, then "/": the run goes on as it went until "/" is taken,
        // and stops where it stands.
        await next(page, before.length, entry.run.length);
        await press(page, "/");
        const after = steps((await standing(page)).slice(before.length), before.at(-1));
        assert.deepEqual(after.slice(0, entry.run.length), entry.run, `key "${entry.key}"`);
        assert.deepEqual(after.slice(entry.run.length).filter((s) => s !== entry.run.at(-1)), [],
                         `key "${entry.key}" then "/": ${after}`);
      }
    }
    const last = (await shown(page)).at(-1);
    await press(page, "Escape");
    await page.waitForFunction(() => window.vexloKidney.state === "ended", { timeout: kChangeMs });
    assert.ok(await page.evaluate(() => !document.getElementById("notice").hidden), "no notice that it ended");
    // Under the notice, the last picture stays.
    const middleRow = await page.evaluate(({ width, height }, border) => {
      const canvas = document.getElementById("canvas");
      const y = border + Math.floor(height / 2);
      const row = canvas.getContext("2d").getImageData(border, y, width, 1).data;
      return btoa(String.fromCharCode(...row));
    }, { width: fingerprints.visible[0], height: fingerprints.visible[1] }, fingerprints.border);
    assert.equal(middleRow, fingerprints.slides[last].middle_row, "the last picture is gone");
    await finish(page);
  });

  it("steps with the pointer in step mode, and a double-click ends it", async () => {
    const page = await openPage();
    await page.focus("#canvas");
    await stop(page);
    let place = await at(page, 500, 300);
    await page.mouse.move(place.x, place.y);
    await page.mouse.click(place.x, place.y); // step mode on
    for (const [x, y, expected] of [[500, 400, 1], [500, 350, back(1)], [650, 350, 1]]) {
      const before = await shown(page);
      place = await at(page, x, y);
      await page.mouse.move(place.x, place.y);
      const after = await standing(page);
      assert.deepEqual(steps(after.slice(before.length), before.at(-1)), [expected], `move to ${x}, ${y}`);
    }
    await page.mouse.click(place.x, place.y); // step mode off: the loop stood, so it stands
    const before = await shown(page);
    place = await at(page, 650, 300);
    await page.mouse.move(place.x, place.y);
    assert.deepEqual((await standing(page)).slice(before.length), []);
    await page.mouse.click(place.x, place.y, { count: 2 });
    await page.waitForFunction(() => window.vexloKidney.state === "ended", { timeout: kChangeMs });
    assert.equal(await state(page), "ended");
    await finish(page);
  });

  it("says on the page when one of the program's files cannot be loaded", async (t) => {
    if (engine === "webkit") return t.skip("WebKitWebDriver cannot answer the page's requests in the server's place");
    // Each file answering 404: the notice, and the problems that causes, and nothing else.
    const table = [
      {
        file: "vexlo-kidney.wasm",
        notice: /Vexlo Kidney stopped/,
        // The loader's abort is thrown uncaught after the page has shown it.
        expected: [/answer 404 for .*\.wasm/, /page error: .*Aborted\(.*fetching of the wasm failed/],
        allowed: [/request failed: .*\.wasm/, /console error: (Failed to load resource|.*wasm|falling back)/],
      },
      {
        file: "vexlo-kidney.js",
        notice: /Vexlo Kidney cannot run: its program \(vexlo-kidney\.js\) did not load/,
        expected: [/answer 404 for .*vexlo-kidney\.js/],
        allowed: [/request failed: .*vexlo-kidney\.js/, /console error: Failed to load resource/],
      },
    ];
    for (const { file, notice, expected, allowed } of table) {
      const page = await newPage(browser, siteUrl, fingerprints);
      await page.setRequestInterception(true);
      page.on("request", (request) =>
        request.url().endsWith(`/${file}`) ? request.respond({ status: 404, body: "" }) : request.continue());
      await page.goto(siteUrl);
      await page.waitForFunction(() => window.vexloKidney.state === "failed", { timeout: kChangeMs });
      const shownText = await page.evaluate(() => document.getElementById("notice").hidden ? "" : document.body.innerText);
      assert.match(shownText, notice, file);
      assert.match(shownText, /Start again/, file);
      await finish(page, { expected, allowed });
    }
  });

  it("scales the picture by whole device pixels, sharp", async (t) => {
    for (const [viewport, cssWidth] of [
      [{ width: 1280, height: 900, deviceScaleFactor: 2 }, "1018px"], // 2 device pixels a pixel
      [{ width: 2400, height: 1800, deviceScaleFactor: 1 }, "2036px"],
      [{ width: 1280, height: 900, deviceScaleFactor: 1 }, "1018px"],
    ]) {
      if (engine === "webkit" && viewport.deviceScaleFactor !== 1) {
        t.diagnostic(`${JSON.stringify(viewport)} skipped: WebKitWebDriver cannot emulate a device pixel ratio`);
        continue;
      }
      const page = await openPage(viewport);
      const style = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        return { width: canvas.style.width, rendering: getComputedStyle(canvas).imageRendering };
      });
      assert.equal(style.width, cssWidth, JSON.stringify(viewport));
      assert.equal(style.rendering, "pixelated");
      await finish(page);
    }
  });
});
