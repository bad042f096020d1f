// The page in a real browser (browser.mjs): every judgement reads the exact sequence of slides
// the program put on its canvas, so a busy machine only makes the tests slower.
//
// Usage: node test-web.mjs SITE_URL SITE_FOLDER FINGERPRINTS_JSON [ENGINE...]   (the site served
// at SITE_URL from SITE_FOLDER by serve.mjs, beside this file; fingerprints from
// slide-fingerprints; every engine of browser.mjs's unless named; exit status 1 when a test fails)
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, afterEach, before, describe, it } from "node:test";

import { at, closePage, engines, kStartMs, launchBrowser, newPage, openPage as openBrowserPage, press, presentsPerSecond, shown } from
  "./browser.mjs";
import { host } from "./host.mjs";

const [siteUrl, siteFolder, fingerprintsPath, ...named] = process.argv.slice(2);
const fingerprints = JSON.parse(await readFile(fingerprintsPath, "utf8"));
const slideCount = fingerprints.slides.length;
const kChangeMs = 30000;
// Longer than any frame takes at the start pace, even on a busy machine.
const kQuietMs = 2500;

// The browser of the engine whose tests run now, and its name.
let browser;
let engine;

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

// The page's state ("starting", "running", "ended", "failed"), and a wait for one.
const state = (page) => page.evaluate(() => document.getElementById("window")?.dataset.state);
const reached = (page, wanted, timeout = kChangeMs) =>
  page.waitForFunction((s) => document.getElementById("window")?.dataset.state === s, { timeout, polling: 50 }, wanted);
// What the page says over its picture (or, where its own scripts did not run, in place of it),
// with the button that starts it again; "" where it says nothing or offers no Start again.
const said = (page) => page.evaluate(() => {
  const shown = [...document.querySelectorAll("#notice, #page-failure")].find((element) => !element.hidden);
  return shown?.querySelector("button")?.textContent === "Start again" ? shown.querySelector("p").textContent : "";
});

// Another site's page (another origin) whose body is `body`, served until stop().
async function framingPage(body) {
  const work = await mkdtemp(join(tmpdir(), "vexlo-framer-"));
  await writeFile(join(work, "index.html"), `<!DOCTYPE html><title>Framer</title><link rel="icon" href="data:,">\n${body}`);
  const served = await host(work);
  return { url: served.url, stop: async () => { await served.stop(); await rm(work, { recursive: true, force: true }); } };
}

// The frame of `page` that shows `url`, once it is there.
async function frameOf(page, url) {
  for (const deadline = Date.now() + kStartMs; ; await new Promise((resolve) => setTimeout(resolve, 50))) {
    const frame = page.frames().find((f) => f.url().startsWith(url));
    if (frame) return frame;
    assert.ok(Date.now() < deadline, `no frame of ${url}`);
  }
}

// Whether the page shows the picture as taking the keys.
const active = (page) => page.evaluate(() => document.getElementById("window").classList.contains("active"));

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

// A table row's viewport, for setViewport.
const viewportOf = ({ width, height, deviceScaleFactor, isMobile = false, hasTouch = false }) =>
  ({ width, height, deviceScaleFactor, isMobile, hasTouch });

// Why the engine whose tests run now cannot be given a table row's viewport, or "" where it can.
function engineLacks({ width, deviceScaleFactor, hasTouch }) {
  if (engine === "webkit" && hasTouch) return "WebKitWebDriver cannot emulate a touch screen";
  if (engine === "webkit" && deviceScaleFactor !== 1) return "WebKitWebDriver cannot emulate a device pixel ratio";
  if (engine === "webkit" && width < 447) return "MiniBrowser's window is never narrower than 447 px";
  // A screenshot of 1366 x 768 takes WebKitWebDriver some 10 s here; one of 2400 x 1800 none came.
  if (engine === "webkit" && width > 1920) return "WebKitWebDriver's screenshot of so large a page does not come";
  if (engine === "firefox" && hasTouch) return "Firefox's WebDriver BiDi cannot emulate a touch screen";
  return "";
}

// The screen, device pixel by device pixel, against the canvas where each canvas pixel is a
// square of whole device pixels: how many of the picture's device pixels differ.
// WebKit's screenshot may show the page as it was a moment before a change: there, the screen
// is taken again until it matches, for a while.
async function screenAgainstCanvas(page) {
  const deadline = Date.now() + (engine === "webkit" ? 5000 : 0);
  for (;;) {
    const seen = await compareScreen(page, await page.screenshot({ encoding: "base64" }));
    if (seen.differing === 0 || Date.now() > deadline) return seen;
  }
}

function compareScreen(page, shot) {
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const ratio = window.devicePixelRatio;
    if (Math.abs(image.naturalWidth - document.documentElement.clientWidth * ratio) >= 1) {
      throw new Error(`the screenshot is ${image.naturalWidth} pixels wide, not the page's device pixels`);
    }
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    const scale = Math.round((box.width * ratio) / canvas.width);
    const [left, top] = [Math.round(box.left * ratio), Math.round(box.top * ratio)];
    const [width, height] = [canvas.width * scale, canvas.height * scale];
    const work = document.createElement("canvas");
    [work.width, work.height] = [image.naturalWidth, image.naturalHeight];
    const context = work.getContext("2d");
    context.drawImage(image, 0, 0);
    const screen = context.getImageData(left, top, width, height).data;
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = (y * width + x) * 4;
        const from = (Math.floor(y / scale) * canvas.width + Math.floor(x / scale)) * 4;
        if (screen[at] !== pixels[from] || screen[at + 1] !== pixels[from + 1] || screen[at + 2] !== pixels[from + 2]) ++differing;
      }
    }
    return { differing, total: width * height };
  }, shot);
}

// Serves `folder` with serve.mjs on `port` (0: a free one) until stop() is called; resolves once
// it listens, with its address.
async function serve(folder, port = 0) {
  const server = spawn(process.execPath, [new URL("serve.mjs", import.meta.url).pathname, folder, String(port)],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const [address] = await Promise.race([
    createInterface({ input: server.stdout })[Symbol.asyncIterator]().next().then(({ value }) => [value]),
    new Promise((_, reject) => server.on("exit", (status) => reject(new Error(`serve.mjs ended with status ${status}`)))),
  ]);
  return {
    url: address,
    port: new URL(address).port,
    stop: () => new Promise((resolve) => {
      if (server.exitCode !== null || server.signalCode !== null) return resolve();
      server.on("exit", resolve);
      server.kill();
    }),
  };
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

// A browser that crashed as it started can leave a process of its own (its crash reporter)
// holding the pipes puppeteer opened, which would keep this process from ever ending: once
// every test has run, it ends anyway, failed if a test failed.
let failed = false;
after(() => {
  setTimeout(() => {
    console.error("test-web: a process of a browser was left running; ending without it");
    process.exit(failed ? 1 : 0);
  }, 10000).unref();
});

for (const name of named.length > 0 ? named : engines) describe(`the page in ${name}`, { timeout: 900000 }, () => {
  afterEach((t) => {
    if (!t.passed) failed = true;
  });
  before(async () => {
    engine = name;
    browser = await launchBrowser(engine);
  });
  after(async () => browser?.close());

  it("shows slide 1 first, pixel for pixel, then loops forward one slide a present, named for a screen reader, waiting while hidden", async (t) => {
    const page = await openPage();
    const first = await page.evaluate(() => window.presents[0]);
    assert.equal(first.slot, 0);
    assert.equal(first.fnv, fingerprints.slides[0].fnv, "slide 1 differs from the program's decode");
    const slots = await next(page, 0, 30);
    // A picture put again unchanged (the window's first expose) is no step; every other is one.
    assert.deepEqual(steps(slots.slice(1), slots[0]).filter((s) => s !== 0 && s !== 1), []);
    assert.equal(await page.evaluate(() => document.getElementById("caption").textContent), fingerprints.caption);
    assert.match(await page.evaluate(() => document.querySelector('meta[name="description"]')?.content ?? ""), /^.{50,}$/,
                 "no description for search engines");
    console.log(`navigation to slide 2 on screen: ${page.startedMs} ms`);

    // A screen reader names the picture by the caption's title and describes it by its usage line.
    if (engine === "chromium") {
      const picture = await page.accessibility.snapshot({ root: await page.$("#canvas"), interestingOnly: false });
      const [title, usage] = await page.evaluate(() => ["title", "usage"].map((id) => document.getElementById(id).textContent));
      // (A name or description is read with its runs of spaces as one.)
      assert.deepEqual([picture?.name, picture?.description], [title, usage.replace(/\s+/g, " ")],
                       "the picture's accessible name and description");
    } else {
      t.diagnostic("the accessible name: only Chromium's driver reads it");
    }

    // Hidden behind another tab, the loop waits; in front again, it goes on from where it stood.
    if (engine === "webkit") {
      t.diagnostic("a hidden page: WebKitWebDriver's browser has one page a window");
    } else {
      const other = await (page.ownContext ?? browser).newPage();
      await other.bringToFront();
      await page.waitForFunction(() => document.hidden, { timeout: kChangeMs });
      // A hidden page may still get a paint every second or two, which must not move the loop
      // either: none for a while longer than a few of them take.
      const stood = await standing(page);
      await new Promise((resolve) => setTimeout(resolve, 6000));
      assert.deepEqual((await shown(page)).slice(stood.length), [], "the loop went on while the page was hidden");
      await page.bringToFront();
      // (A picture put again unchanged, as the page shows again, is no step.)
      const went = steps(await next(page, stood.length, 4), stood.at(-1));
      assert.ok(went.includes(1) && went.every((s) => s === 0 || s === 1), `after the page showed again: ${went}`);
      await other.close();
    }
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
    // Both counts at one moment of the page's: read one after the other, a busy machine lets
    // refreshes and presents go by between them (Firefox once saw 182 presents in 180).
    const counts = () => page.evaluate(() => [window.animationFrames, window.presents.length]);
    const [frames, presents] = await counts();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const [framesNow, presentsNow] = await counts();
    const framesDone = framesNow - frames;
    const presentsDone = presentsNow - presents;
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
    // Tab is no key of the program's: the page leaves it to the browser, which moves the focus on
    // (where there is nothing after the picture, to its own controls), and the loop stands.
    // (Shift+Tab: the framed page's test; a focus that leaves the picture: the touch test.)
    await page.focus("#canvas");
    assert.ok(await active(page), "the picture has the focus but does not show it");
    const beforeTab = (await shown(page)).length;
    await page.keyboard.press("Tab");
    assert.ok(await page.evaluate(() => window.tabs.length > 0 && !window.tabs.at(-1).defaultPrevented),
              "the page kept Tab from the browser");
    assert.deepEqual((await standing(page)).slice(beforeTab), [], "Tab moved the loop");
    await page.focus("#canvas");
    const last = (await shown(page)).at(-1);
    await press(page, "Escape");
    await reached(page, "ended");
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
    await reached(page, "ended");
    assert.equal(await state(page), "ended");
    await finish(page);
  });

  it("runs wherever its host lets it, and elsewhere says within seconds what stops it, naming the file or the rule", async (t) => {
    // Each row: how the site is served (host.mjs's options) and, where `sandbox` is given, framed
    // by another site's page in a frame with that sandbox; then whether it runs, or the notice it
    // gives, and the problems that causes (`expected`, each seen; `allowed`, what an engine may say
    // of them besides), and nothing else.
    const policy = (rules) => ({ headers: (name) => (name.endsWith(".html") ? { "Content-Security-Policy": rules } : {}) });
    const cors = { headers: { "Access-Control-Allow-Origin": "*" } };
    const failedFetch = (file) => [new RegExp(`request failed: .*${file}`), /console error: Failed to load resource/];
    const table = [
      { name: "a strict policy", ...policy("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"), runs: true },
      {
        name: "a policy that forbids WebAssembly", ...policy("default-src 'self'"),
        notice: /cannot run: the site's Content-Security-Policy forbids WebAssembly: its rule "default-src 'self'" does not allow 'wasm-unsafe-eval'/,
        allowed: [/page error: Content-Security-Policy: .*WebAssembly/],
      },
      {
        name: "a policy that forbids fetching", ...policy("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'none'"),
        notice: /its program \(vexlo-kidney\.(wasm|js)\) did not load: the site's Content-Security-Policy does not allow it \("connect-src 'none'"\)/,
        allowed: [/console error: (Refused to connect|Connecting to .* violates|Fetch API cannot load)/, /page error: Content-Security-Policy/,
                  /request failed: .*vexlo-kidney/],
      },
      { name: "a sandboxed frame, the host sending CORS", sandbox: "allow-scripts", ...cors, runs: true },
      {
        name: "a sandboxed frame, the host sending no CORS", sandbox: "allow-scripts",
        notice: /the frame it is in is sandboxed.* needs allow-same-origin, or the site must send CORS headers/,
        allowed: [/page error: Cross-Origin Request Blocked/, /request failed: /, /console error: /],
      },
      {
        name: "the WebAssembly missing", answers: { "vexlo-kidney.wasm": { status: 404 } },
        notice: /its program \(vexlo-kidney\.wasm\) did not load: the server answered 404/,
        expected: [/answer 404 for .*\.wasm/], allowed: failedFetch("\\.wasm"),
      },
      {
        name: "the WebAssembly cut off", answers: { "vexlo-kidney.wasm": "gone" },
        notice: /its program \(vexlo-kidney\.wasm\) did not load: /, expected: [/request failed: .*\.wasm/], allowed: failedFetch("\\.wasm"),
      },
      {
        name: "the loader missing", answers: { "vexlo-kidney.js": { status: 404 } },
        notice: /its program \(vexlo-kidney\.js\) did not load: the server answered 404/,
        expected: [/answer 404 for .*vexlo-kidney\.js/], allowed: failedFetch("vexlo-kidney\\.js"),
      },
      {
        name: "the loader missing on a host that answers with its page", missing: ["vexlo-kidney.js"], pageForMissing: true,
        notice: /its program \(vexlo-kidney\.js\) did not load: the server sent it as text\/html.*, not as JavaScript/,
      },
      {
        name: "the loader sent as a file of bytes", answers: { "vexlo-kidney.js": { type: "application/octet-stream" } },
        notice: /its program \(vexlo-kidney\.js\) did not load: the server sent it as application\/octet-stream, not as JavaScript/,
      },
      {
        name: "a module of the page missing", answers: { "fit.js": { status: 404 } },
        notice: /its page's script \(fit\.js\) did not load: the server answered 404/,
        expected: [/answer 404 for .*fit\.js/], allowed: [...failedFetch("fit\\.js"), /page error: .*fit\.js/],
      },
      {
        name: "the page's module missing on a host that answers with its page", missing: ["page.js"], pageForMissing: true,
        notice: /its page's script \(page\.js\) did not load: the server sent it as text\/html.*, not as JavaScript/,
        allowed: [/console error: Failed to load module script/, /request failed: .*page\.js/, /page error: .*page\.js/],
      },
      {
        name: "the server gone before a module of the page", answers: { "input.js": "gone" },
        notice: /its page's script \(input\.js\) did not load: the server does not answer/,
        expected: [/request failed: .*input\.js/], allowed: [...failedFetch("input\\.js"), /page error: .*input\.js/],
      },
    ];
    for (const { name, sandbox, runs, notice, expected = [], allowed = [], ...served } of table) {
      if (engine === "webkit" && sandbox) {
        t.diagnostic(`${name}: skipped: the tests' WebKit page cannot reach into a frame`);
        continue;
      }
      const site = await host(siteFolder, served);
      const framer = sandbox && await framingPage(`<iframe sandbox="${sandbox}" src="${site.url}" width="1100" height="900"></iframe>`);
      const page = await newPage(browser, framer?.url ?? site.url, fingerprints);
      try {
        await page.goto(framer?.url ?? site.url);
        const view = framer ? await frameOf(page, site.url) : page;
        await view.waitForFunction(() => ["running", "failed", "ended"].includes(document.getElementById("window")?.dataset.state),
                                   { timeout: kChangeMs, polling: 50 })
          .catch(() => assert.fail(`${name}: the page said nothing for ${kChangeMs / 1000} s`));
        if (runs) {
          assert.equal(await state(view), "running", `${name}: ${await said(view)}`);
          // Still running a moment later: the page's own failures came back through the program.
          await view.waitForFunction(() => document.getElementById("canvas").width > 0 && window.presents?.some((p) => p.slot === 2) !== false,
                                     { timeout: kChangeMs, polling: 50 });
          assert.equal(await state(view), "running", `${name}: ${await said(view)}`);
        } else {
          assert.equal(await state(view), "failed", name);
          assert.match(await said(view), notice, name);
        }
      } finally {
        await framer?.stop();
        await site.stop();
      }
      // (The tests' WebKit page sees no answers from the network: there, what is expected may be.)
      const problems = await closePage(page, engine === "webkit" ? { allowed: [...expected, ...allowed] } : { expected, allowed });
      assert.deepEqual(problems, [], `${name}: problems on the page:\n${problems.join("\n")}`);
    }
  });

  it("fits every screen on whole device pixels, caption whole, and fits again as the screen changes", async (t) => {
    // Pages of each kind, each row a new size or device pixel ratio for the same page (a resize,
    // a rotation, a zoom). `scale`: device pixels a picture pixel, the largest whole number that
    // fits, or "smooth" where not even one does.
    const phone = { isMobile: true, hasTouch: true };
    const pages = [
      // Each row changes the page's size too: a new ratio alone, as emulated here, tells the
      // page nothing, where a browser's zoom changes both.
      [
        { width: 1280, height: 720, deviceScaleFactor: 1, scale: "smooth" },
        { width: 1366, height: 768, deviceScaleFactor: 1.25, scale: 1 },
        { width: 1280, height: 900, deviceScaleFactor: 2, scale: 2 },
        { width: 1366, height: 768, deviceScaleFactor: 1.5, scale: 1 },
        { width: 960, height: 540, deviceScaleFactor: 2, scale: 1 }, // 1920 x 1080 at 200 %
        { width: 2400, height: 1800, deviceScaleFactor: 1, scale: 2 },
        { width: 1366, height: 768, deviceScaleFactor: 1, scale: 1 },
        { width: 320, height: 320, deviceScaleFactor: 1, scale: "smooth" },
      ],
      [
        { width: 390, height: 844, deviceScaleFactor: 3, ...phone, scale: 1 },
        { width: 844, height: 390, deviceScaleFactor: 3, ...phone, scale: 1 },
        { width: 390, height: 844, deviceScaleFactor: 2, ...phone, scale: "smooth" },
        { width: 844, height: 390, deviceScaleFactor: 2, ...phone, scale: "smooth" },
        { width: 768, height: 1024, deviceScaleFactor: 2, ...phone, scale: 1 },
      ],
    ];
    for (const rows of pages) {
      const usable = rows.filter((row) => {
        const lacking = engineLacks(row);
        if (lacking) t.diagnostic(`${JSON.stringify(row)} skipped: ${lacking}`);
        return !lacking;
      });
      if (usable.length === 0) continue;
      const page = await openPage(viewportOf(usable[0]));
      await page.focus("#canvas");
      await stop(page);
      for (const row of usable) {
        const name = JSON.stringify(row);
        await page.setViewport(viewportOf(row));
        const wanted = `${row.width} ${row.height} ${row.deviceScaleFactor}`;
        await page.waitForFunction((fitted) => document.getElementById("window").dataset.fittedTo === fitted,
                                   { timeout: kChangeMs }, wanted).catch(async (error) => {
          const fitted = await page.evaluate(() => document.getElementById("window").dataset.fittedTo);
          throw new Error(`${name}: the page was fitted to ${fitted}, not to ${wanted}: ${error.message}`);
        });
        const seen = await page.evaluate(() => {
          const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
          const view = document.documentElement;
          return {
            view: { width: view.clientWidth, height: view.clientHeight, scrollWidth: view.scrollWidth, scrollHeight: view.scrollHeight },
            ratio: window.devicePixelRatio,
            canvas: box("canvas"), caption: box("caption"), title: box("title"), usage: box("usage"), keys: box("keys"),
            fontPx: parseFloat(getComputedStyle(document.getElementById("caption")).fontSize),
            rendering: getComputedStyle(document.getElementById("canvas")).imageRendering,
          };
        });
        const { view, ratio, canvas } = seen;
        assert.ok(view.scrollWidth <= view.width && view.scrollHeight <= view.height, `${name}: the page scrolls: ${JSON.stringify(view)}`);
        for (const part of ["canvas", "caption", "usage", "title"]) {
          const b = seen[part];
          assert.ok(b.left >= 0 && b.top >= 0 && b.right <= view.width + 0.01 && b.bottom <= view.height + 0.01,
                    `${name}: the ${part} is not all in view: ${JSON.stringify(b)}`);
        }
        for (const part of ["usage", "title"]) {
          const b = seen[part];
          assert.ok(b.right <= seen.caption.right + 0.01 && b.bottom <= seen.caption.bottom + 0.01,
                    `${name}: the caption cuts its ${part}: ${JSON.stringify(b)} in ${JSON.stringify(seen.caption)}`);
        }
        assert.ok(seen.fontPx >= 9, `${name}: a caption of ${seen.fontPx} px cannot be read`);
        assert.equal(seen.keys.height > 0, Boolean(row.hasTouch), `${name}: the key buttons show only on touch screens`);
        const device = (v) => v * ratio;
        for (const edge of ["left", "top", "width", "height"]) {
          assert.ok(Math.abs(device(canvas[edge]) - Math.round(device(canvas[edge]))) < 0.02,
                    `${name}: the picture's ${edge} is ${device(canvas[edge])} device pixels`);
        }
        const scale = Math.round(device(canvas.width)) / fingerprints.client[0];
        if (row.scale === "smooth") {
          assert.ok(scale < 1, `${name}: ${scale} device pixels a picture pixel, not a downscale`);
          assert.equal(seen.rendering, "auto", `${name}: a downscaled picture is smoothed`);
          continue;
        }
        assert.equal(scale, row.scale, `${name}: device pixels a picture pixel`);
        assert.equal(Math.round(device(canvas.height)), fingerprints.client[1] * row.scale, `${name}: the picture's height`);
        assert.equal(seen.rendering, "pixelated", name);
        const screen = await screenAgainstCanvas(page);
        assert.equal(screen.differing, 0, `${name}: ${screen.differing} of ${screen.total} device pixels differ from the canvas`);
      }
      await finish(page);
    }
  });

  it("takes touch: a tap clicks, a drag only moves the pointer, a double tap ends; each key button does what its key does, by tap, keyboard, mouse and pen", async (t) => {
    const lacking = engineLacks({ deviceScaleFactor: 3, hasTouch: true });
    if (lacking) return t.skip(lacking);
    const page = await openPage({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const buttons = await page.evaluate(() => [...document.querySelectorAll("#keys button")].map((button) => {
      const box = button.getBoundingClientRect();
      return { label: button.textContent, title: button.title, width: box.width, height: box.height, x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }));
    // The labels, and the effects data/controls.txt gives each key.
    assert.deepEqual(buttons.map((b) => [b.label, b.title]), [
      ["+", "run forward (the first cycle moves two frames)"],
      ["-", "run backward (the first cycle moves two frames)"],
      ["/", "stop a running loop where it is, or step one frame back"],
      ["*", "stop a running loop where it is, or step one frame forward"],
      ["Esc", "quit"],
    ]);
    for (const b of buttons) assert.ok(b.width >= 44 && b.height >= 44, `button ${b.label} is ${b.width} x ${b.height}`);
    const button = (label) => buttons.find((b) => b.label === label);
    const tap = ({ x, y }) => page.touchscreen.tap(x, y);

    // The buttons, as the keys in the key table: "/" stops the start run, "*" steps, "+" runs.
    const started = (await shown(page)).length;
    await tap(button("/"));
    let slots = await standing(page);
    assert.equal(steps(slots.slice(started), slots[started - 1]).at(-1), back(1), "the / button");
    for (const [label, expected] of [["*", [1]], ["/", [back(1)]]]) {
      const before = (await shown(page)).length;
      await tap(button(label));
      slots = await standing(page);
      assert.deepEqual(steps(slots.slice(before), slots[before - 1]), expected, `the ${label} button`);
    }
    let before;
    for (const [label, run] of [["+", [2, 1, 1]], ["-", [back(2), back(1), back(1)]]]) {
      before = (await shown(page)).length;
      await tap(button(label));
      await next(page, before, 3);
      await tap(button("/"));
      slots = await standing(page);
      assert.deepEqual(steps(slots.slice(before), slots[before - 1]).slice(0, 3), run, `the ${label} button`);
    }

    // From the keyboard: Tab goes from the picture to the buttons in turn; Space and Enter press
    // the focused one ("/" steps back), and the program does not get them (Space would step on).
    await page.focus("#canvas");
    for (let tabs = 0; tabs < 3; ++tabs) await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "/", "Tab does not reach the / button");
    assert.ok(!(await active(page)), "the picture shows as taking the keys while a button has the focus");
    for (const key of ["Space", "Enter"]) {
      before = (await shown(page)).length;
      await page.keyboard.press(key);
      slots = await standing(page);
      assert.deepEqual(steps(slots.slice(before), slots[before - 1]), [back(1)], `${key} on the / button`);
    }
    // Shift+Tab goes back the same way, to the picture.
    await page.keyboard.down("Shift");
    for (let tabs = 0; tabs < 3; ++tabs) await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", "Shift+Tab does not come back");
    // With the mouse, and with a pen.
    before = (await shown(page)).length;
    await page.mouse.click(button("*").x, button("*").y);
    slots = await standing(page);
    assert.deepEqual(steps(slots.slice(before), slots[before - 1]), [1], "the * button clicked");
    const devtools = await page.createCDPSession();
    before = (await shown(page)).length;
    for (const type of ["mousePressed", "mouseReleased"]) {
      await devtools.send("Input.dispatchMouseEvent",
                          { type, x: button("*").x, y: button("*").y, button: "left", clickCount: 1, pointerType: "pen" });
    }
    slots = await standing(page);
    assert.deepEqual(steps(slots.slice(before), slots[before - 1]), [1], "the * button under a pen");
    await page.focus("#canvas");

    // A tap: step mode on. Three drags down, each from where the last ended: each steps forward,
    // and step mode stays on (the loop stands after each).
    const place = (x, y) => at(page, x, y);
    let point = await place(500, 150);
    await tap(point);
    await standing(page);
    for (const drag of [0, 1, 2]) {
      before = (await shown(page)).length;
      point = await place(500, 150 + drag * 150);
      await page.touchscreen.touchStart(point.x, point.y);
      for (let move = 1; move <= 5; ++move) {
        const to = await place(500, 150 + drag * 150 + move * 30);
        await page.touchscreen.touchMove(to.x, to.y);
      }
      await page.touchscreen.touchEnd();
      const moved = steps((await standing(page)).slice(before), (await shown(page))[before - 1]);
      assert.ok(moved.length > 0, `drag ${drag + 1} stepped no frame`);
      assert.deepEqual(moved.filter((s) => s !== 1), [], `drag ${drag + 1} did not step forward: ${moved}`);
    }
    // A double tap: its first tap turns step mode off (the loop stood, so it stands), its second
    // ends the program.
    point = await place(500, 600);
    await tap(point);
    await tap(point);
    await reached(page, "ended");
    await finish(page);

    // The Esc button ends the program, as the Escape key does.
    const another = await openPage({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const esc = await another.evaluate(() => {
      const box = [...document.querySelectorAll("#keys button")].find((b) => b.textContent === "Esc").getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    });
    await another.touchscreen.tap(esc.x, esc.y);
    await reached(another, "ended")
      .catch(() => assert.fail("the Esc button did not end the program"));
    await finish(another);
  });

  it("leaves the keyboard to the page that frames it: nothing taken while it loads, Tab and Shift+Tab go on out", async (t) => {
    if (engine === "webkit") return t.skip("the tests' WebKit page cannot reach into a frame");
    // Another site's page (another origin) with a text field and a button on either side of a
    // frame of the site, whose WebAssembly comes slowly: the user types in the field meanwhile.
    const site = await host(siteFolder, { stall: { afterBytes: 300000, pauseMs: 2000 } });
    const framer = await framingPage(`<input id="field"><button id="before">before</button>
<iframe src="${site.url}" width="1100" height="900" title="Vexlo Kidney"></iframe><button id="after">after</button>`);
    const page = await newPage(browser, framer.url, fingerprints);
    try {
      await page.goto(framer.url);
      await page.focus("#field");
      let typed = "";
      const frame = await frameOf(page, site.url);
      for (let more = 20; more > 0; more -= (await state(frame)) === "running" ? 1 : 0) {
        const character = String.fromCharCode(97 + (typed.length % 26));
        await page.keyboard.type(character);
        typed += character;
        assert.ok(typed.length < 5000, "the framed program never ran");
      }
      assert.equal(await page.evaluate(() => document.getElementById("field").value), typed,
                   "what was typed into the framing page went elsewhere");
      for (const [shift, reached] of [[false, "after"], [true, "before"]]) {
        await frame.focus("#canvas");
        if (shift) await page.keyboard.down("Shift");
        await page.keyboard.press("Tab");
        if (shift) await page.keyboard.up("Shift");
        await page.waitForFunction((id) => document.activeElement?.id === id, { timeout: kChangeMs }, reached)
          .catch(() => assert.fail(`${shift ? "Shift+" : ""}Tab did not reach the framing page's "${reached}" button`));
      }
    } finally {
      await framer.stop();
      await site.stop();
    }
    await finish(page);
  });

  it("says when the program stops coming, and waits while it only comes slowly", async () => {
    // The WebAssembly stops after 300 KB: for good, or for 12 s (less than the page waits).
    for (const pauseMs of [undefined, 12000]) {
      const link = await host(siteFolder, { stall: { afterBytes: 300000, pauseMs } });
      const page = await newPage(browser, link.url, fingerprints);
      try {
        await page.goto(link.url);
        if (pauseMs === undefined) {
          await page.waitForFunction(() => document.getElementById("window").dataset.state !== "starting",
                                     { timeout: kStartMs, polling: 100 });
          const waitedMs = Date.now() - link.stoppedAt;
          assert.match(await said(page), /did not load: nothing came for 20 s/);
          assert.ok(waitedMs >= 19000, `the page gave up after ${waitedMs} ms without a byte`);
        } else {
          await page.waitForFunction(() => window.presents.some((p) => p.slot === 1), { timeout: kStartMs, polling: 100 });
          assert.equal(await state(page), "running");
        }
      } finally {
        await link.stop();
      }
      // The download given up is the page's own doing.
      await finish(page, { allowed: [/request failed: .*vexlo-kidney\.wasm/] });
    }
  });

  it("opened from a file, runs or says in one sentence that it must be served", async (t) => {
    if (engine === "webkit") return t.skip("the tests' WebKit pages go through a proxy, which serves no files");
    const url = `file://${siteFolder}/index.html`;
    const page = await newPage(browser, url, fingerprints);
    await page.goto(url);
    // Where the page's modules load, it runs or says so in its notice; where they do not, at once.
    await page.waitForFunction(() => ["running", "failed"].includes(document.getElementById("window").dataset.state),
                               { timeout: kStartMs, polling: 100 });
    const ran = await state(page);
    if (ran !== "running") {
      assert.match(await said(page), /must be served, not opened as a file: .*python3 -m http\.server.*scripts\/serve-web\.sh/);
    }
    console.log(`from a file: ${ran}`);
    // What a browser says of a page's fetches from a file.
    await finish(page, { allowed: [/console error: /] });
  });

  it("runs offline after one visit, whatever its host added to its page, beside another version in another folder; mends a damaged copy; a new version replaces the kept one", async (t) => {
    if (engine === "webkit") return t.skip("WebKitWebDriver's browser keeps no service workers for the tests' pages");
    // One origin, two folders: a/ this version, its page edited by the host after the build (a
    // link back to the course); b/ last year's version. next/ is the version that replaces a/'s
    // later: a mark in its page and its service worker's version changed, as a rebuild with the
    // change makes them.
    const work = await mkdtemp(join(tmpdir(), "vexlo-site-"));
    const worker = await readFile(join(siteFolder, "sw.js"), "utf8");
    const version = /const version = "([^"]+)"/.exec(worker)[1];
    const builtPage = await readFile(join(siteFolder, "index.html"), "utf8");
    // (Without the build's compressed copies, which would be older than the files changed here.)
    const copyOf = async (folder, mark, page, workerVersion) => {
      await cp(siteFolder, join(work, folder), { recursive: true, filter: (file) => !/\.(br|gz)$/.test(file) });
      await writeFile(join(work, folder, "index.html"), page.replace("<head>", `<head>\n<meta name="site-copy" content="${mark}">`));
      await writeFile(join(work, folder, "sw.js"), worker.replace(version, workerVersion));
    };
    await copyOf("a", "A", builtPage.replace("<body>", '<body>\n<p><a id="course" href="../">Back to the course</a></p>'), version);
    await copyOf("b", "last year's", builtPage, `${version}-last-year`);
    await copyOf("next", "B", builtPage, `${version}-b`);
    let server = await serve(work);
    const [folderA, folderB] = [`${server.url}a/`, `${server.url}b/`];
    // A server of its own, so an origin no other test's page has had a service worker for.
    const page = await newPage(browser, server.url, fingerprints, undefined, { privateContext: false });
    try {
      const visit = async (url) => {
        await (url ? page.goto(url) : page.reload());
        await page.waitForFunction(() => window.presents.some((p) => p.slot === 1), { timeout: kStartMs, polling: 50 });
        return page.evaluate(() => document.querySelector('meta[name="site-copy"]')?.content);
      };
      const cacheOf = (folder, workerVersion) => `vexlo-kidney ${folder} ${workerVersion}`;
      const kept = () => page.evaluate(async () => (await caches.keys()).sort());
      const keeps = (names) => page.waitForFunction(async (wanted) => navigator.serviceWorker.controller !== null &&
                                                      (await caches.keys()).sort().join() === wanted.sort().join(),
                                                    { timeout: kChangeMs }, names)
        .catch(async () => assert.fail(await page.evaluate(() => navigator.serviceWorker.controller !== null)
          ? `kept ${await kept()}, not ${names}` : "no service worker keeps the page"));

      assert.equal(await visit(folderB), "last year's");
      await keeps([cacheOf(folderB, `${version}-last-year`)]);
      // Copies kept the way earlier versions named them: of a/'s files only, and of b/'s.
      await page.evaluate(async (a, b) => {
        await (await caches.open("vexlo-kidney-0.2.0-0123456789ab")).put(`${a}page.js`, new Response(""));
        await (await caches.open("vexlo-kidney-0.2.0-ba9876543210")).put(`${b}page.js`, new Response(""));
      }, folderA, folderB);
      assert.equal(await visit(folderA), "A");
      await keeps([cacheOf(folderA, version), cacheOf(folderB, `${version}-last-year`), "vexlo-kidney-0.2.0-ba9876543210"]);
      if (engine === "chromium") {
        const devtools = await page.createCDPSession();
        const { installabilityErrors } = await devtools.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, [], "Chromium would not install the page");
      }

      // The kept program damaged (its bytes zeroed, its size kept): online, the page runs, and the
      // kept copy is whole again.
      const damage = (name) => page.evaluate(async (cacheName) => {
        const cache = await caches.open(cacheName);
        const size = (await (await cache.match("vexlo-kidney.wasm")).arrayBuffer()).byteLength;
        await cache.put("vexlo-kidney.wasm", new Response(new Uint8Array(size), { headers: { "Content-Type": "application/wasm" } }));
      }, name);
      const keptDigest = (name) => page.evaluate(async (cacheName) => {
        const kept = await (await caches.open(cacheName)).match("vexlo-kidney.wasm");
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await kept.arrayBuffer()));
        return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
      }, name);
      const wholeDigest = createHash("sha256").update(await readFile(join(siteFolder, "vexlo-kidney.wasm"))).digest("hex");
      await damage(cacheOf(folderA, version));
      await visit();
      assert.equal(await keptDigest(cacheOf(folderA, version)), wholeDigest, "the damaged copy was not mended");

      // The network gone: each folder's kept copy runs, a/'s with its host's link.
      await server.stop();
      assert.equal(await visit(folderA), "A");
      assert.ok(await page.$("#course"), "the host's link is not on the kept page");
      assert.equal(await visit(folderB), "last year's");

      // The next version served in a/: the kept version runs at once, while the next is fetched in
      // the background and replaces it; the next visit runs it. b/'s copy stays.
      await cp(join(work, "next"), join(work, "a"), { recursive: true });
      server = await serve(work, server.port);
      assert.equal(await visit(folderA), "A", "the kept version did not run first");
      // Chromium holds back its service workers' updates while the program runs (to look for a
      // new version, or to install it), and lets them go when it ends.
      if (engine === "chromium") {
        await page.focus("#canvas");
        await press(page, "Escape");
        await reached(page, "ended");
      }
      await keeps([cacheOf(folderA, `${version}-b`), cacheOf(folderB, `${version}-last-year`), "vexlo-kidney-0.2.0-ba9876543210"]);
      assert.equal(await visit(), "B", "the new version did not run at the next visit");
    } finally {
      await server.stop();
      await rm(work, { recursive: true, force: true });
    }
    // Offline, the page's own requests were answered by its service worker; what it asked of the
    // network meanwhile failed, as it should.
    await finish(page, { allowed: [/request failed: /, /console error: Failed to load resource/] });
  });
});
