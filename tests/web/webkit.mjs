// WebKit (WebKitGTK's MiniBrowser, Safari's engine family) for the browser tests, behind the few
// page methods the tests use of puppeteer's: driven through WebKitWebDriver (classic WebDriver,
// with selenium-webdriver), which has no way to run a script before the page's own nor to watch
// the console or the network. So the page is served through a proxy that puts the tests' hooks
// (browser.mjs's) first in its head, and they record what the page says of its problems.
import { spawn } from "node:child_process";
import { createServer, request as httpRequest } from "node:http";
import { createServer as createNetServer } from "node:net";

import { Builder, Key, Origin } from "selenium-webdriver";

// Keys by the names puppeteer gives them, as WebDriver's key codes.
const namedKeys = {
  Escape: Key.ESCAPE,
  Shift: Key.SHIFT,
  Tab: Key.TAB,
  Enter: Key.ENTER,
  NumpadMultiply: Key.MULTIPLY,
  NumpadAdd: Key.ADD,
  NumpadSubtract: Key.SUBTRACT,
  NumpadDivide: Key.DIVIDE,
  NumpadDecimal: Key.DECIMAL,
};
const keyCode = (key) => namedKeys[key] ?? key;

// A free TCP port on the loopback address.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createNetServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Serves `siteUrl` on a loopback port of its own, with `hookSource` run first in the page's head:
// a script of the site's own, so that a strict Content-Security-Policy lets it run.
// Returns the proxy's address and a function that stops it.
const kHooksPath = "/.test-hooks.js";
async function injectingProxy(siteUrl, hookSource) {
  const site = new URL(siteUrl);
  const server = createServer((incoming, outgoing) => {
    if (incoming.url === kHooksPath) {
      outgoing.writeHead(200, { "Content-Type": "text/javascript", "Cache-Control": "no-store" }).end(hookSource);
      return;
    }
    const forward = httpRequest(
      // Uncompressed, so that the page can be read and changed.
      {
        host: site.hostname, port: site.port, path: incoming.url, method: incoming.method,
        headers: { ...incoming.headers, "accept-encoding": "identity" },
      },
      (answer) => {
        const page = answer.headers["content-type"]?.startsWith("text/html");
        if (!page) {
          outgoing.writeHead(answer.statusCode, answer.headers);
          answer.pipe(outgoing);
          return;
        }
        const chunks = [];
        answer.on("data", (chunk) => chunks.push(chunk));
        answer.on("end", () => {
          const html = Buffer.concat(chunks).toString("utf8").replace("<head>", `<head><script src="${kHooksPath}"></script>`);
          const headers = { ...answer.headers, "content-length": Buffer.byteLength(html) };
          outgoing.writeHead(answer.statusCode, headers);
          outgoing.end(html);
        });
      },
    );
    forward.on("error", () => outgoing.destroy());
    incoming.pipe(forward);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, stop: () => server.close() };
}

// What the hooks record of the page's problems, in the words browser.mjs's watchProblems uses.
function recordProblems() {
  window.testProblems = [];
  const problem = (text) => window.testProblems.push(text);
  window.addEventListener("error", (event) => {
    if (event.target && event.target !== window && (event.target.src || event.target.href)) {
      problem(`request failed: ${event.target.src || event.target.href}`);
    } else {
      problem(`page error: ${event.message}`);
    }
  }, { capture: true });
  window.addEventListener("unhandledrejection", (event) => problem(`page error: ${event.reason?.message ?? event.reason}`));
  const error = console.error;
  console.error = (...parts) => {
    problem(`console error: ${parts.join(" ")}`);
    error.apply(console, parts);
  };
}

// One page: a MiniBrowser of its own (WebDriver opens one window a session).
class WebKitPage {
  constructor(driver, hookSource) {
    this.engine = "webkit";
    this.driver = driver;
    this.hookSource = hookSource;
    this.problems = [];
    this.proxy = undefined;
    this.closed = false;
    const actions = () => driver.actions({ async: true });
    this.keyboard = {
      down: (key) => actions().keyDown(keyCode(key)).perform(),
      up: (key) => actions().keyUp(keyCode(key)).perform(),
      press: (key) => actions().keyDown(keyCode(key)).keyUp(keyCode(key)).perform(),
      type: async (text) => {
        for (const character of text) await actions().keyDown(character).keyUp(character).perform();
      },
    };
    const to = (x, y) => ({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT });
    this.mouse = {
      move: (x, y) => actions().move(to(x, y)).perform(),
      click: async (x, y, { count = 1 } = {}) => {
        let chain = actions().move(to(x, y));
        for (let i = 0; i < count; ++i) chain = chain.press().release();
        await chain.perform();
      },
    };
  }

  // WebDriver sizes the window, not the page: the toolbar takes the rest. No device pixel ratio
  // but the screen's can be had.
  async setViewport({ width, height, deviceScaleFactor = 1 }) {
    if (deviceScaleFactor !== 1) throw new Error("WebKitWebDriver cannot emulate a device pixel ratio");
    // The window takes its new size a moment after it is asked to, its outer size before its
    // inner: it is asked again, by what its page still lacks, until the page has the size.
    let rect = { width, height };
    let seen;
    for (let ask = 0; ask < 5; ++ask) {
      await this.driver.manage().window().setRect(rect);
      const deadline = Date.now() + 2000;
      while (Date.now() < deadline) {
        seen = await this.driver.executeScript("return [innerWidth, innerHeight]");
        if (seen[0] === width && seen[1] === height) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      rect = { width: rect.width + width - seen[0], height: rect.height + height - seen[1] };
    }
    throw new Error(`the window did not take its size: ${seen}`);
  }

  async evaluateOnNewDocument(hook, argument) {
    this.hookSource += `;(${hook})(${JSON.stringify(argument)});`;
  }

  async goto(url) {
    this.proxy = await injectingProxy(url, this.hookSource);
    const { pathname, search } = new URL(url);
    await this.driver.get(new URL(pathname + search, this.proxy.url).href);
  }

  evaluate(fn, ...args) {
    return this.driver.executeScript(`return (${fn}).apply(null, arguments)`, ...args);
  }

  async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return;
      if (Date.now() > deadline) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await new Promise((resolve) => setTimeout(resolve, polling));
    }
  }

  // The page as on screen, a PNG, base64.
  screenshot() {
    return this.driver.takeScreenshot();
  }

  focus(selector) {
    return this.evaluate((s) => document.querySelector(s).focus(), selector);
  }

  // The hooks keep the problems in the page: they are read when it closes.
  on() {}

  async close() {
    if (this.closed) return;
    this.closed = true;
    try {
      this.problems.push(...((await this.evaluate(() => window.testProblems ?? [])) ?? []));
    } finally {
      await this.driver.quit();
      this.proxy?.stop();
    }
  }
}

// WebKitWebDriver on a loopback port of its own, for MiniBrowser (`miniBrowser`, its path) on the
// X display DISPLAY names. close() ends the driver and every browser it started.
export async function launchWebKit(webDriver, miniBrowser) {
  const port = await freePort();
  // Without a GPU, WebKit's compositing runs on llvmpipe and holds the page to some 37 frames a
  // second on this machine (twice the CPU for the same page); without it, to the display's 60.
  const driverProcess = spawn(webDriver, [`--port=${port}`], {
    stdio: "ignore",
    detached: true,
    env: { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: "1" },
  });
  const server = `http://127.0.0.1:${port}`;
  const capabilities = {
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] },
  };
  // The driver holds one session, so one page, at a time: a page a failed test left open is closed
  // before the next is opened.
  let openPage;
  return {
    engine: "webkit",
    process: () => driverProcess,
    async newPage() {
      if (openPage && !openPage.closed) await openPage.close().catch(() => {});
      const deadline = Date.now() + 30000;
      for (;;) {
        try {
          const driver = await new Builder().usingServer(server).withCapabilities(capabilities).build();
          openPage = new WebKitPage(driver, `(${recordProblems})();`);
          return openPage;
        } catch (error) {
          if (Date.now() > deadline) throw error;
          await new Promise((resolve) => setTimeout(resolve, 200)); // the driver is still starting
        }
      }
    },
    async close() {
      // The driver's whole process group: a browser that crashed is not left behind.
      try {
        process.kill(-driverProcess.pid, "SIGKILL");
      } catch {
        // already gone
      }
    },
  };
}
