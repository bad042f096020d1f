// The site served as another host might serve it, for the browser tests: with headers of its own
// (a Content-Security-Policy, CORS), answering a missing file with its page (as single-page-app
// hosting does), one file answered otherwise (a status, another type, another body, the server
// gone), or the WebAssembly stalling part way. Files in folders below the one served are served
// too (two versions of a site side by side). Never cached by the browser.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".jpg": "image/jpeg", ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// Serves `folder` on the loopback address. Options:
//   headers        more headers for every answer ({ name: value }), or a function of the file's
//                  name that gives them
//   missing        names of files to take as missing
//   pageForMissing answer a missing file with its folder's index.html, status 200
//   answers        { name: { status, type, body } | "gone" }: a file answered with that status,
//                  Content-Type or body instead (each where given); "gone": the connection closed
//                  unanswered
//   stall          { afterBytes, pauseMs }: the WebAssembly's first afterBytes, then nothing for
//                  pauseMs (for ever where undefined, the connection held open), then the rest
// Resolves once it listens to { url, stoppedAt (when the WebAssembly stopped coming), stop() }.
export async function host(folder, { headers = {}, missing = [], pageForMissing = false, answers = {}, stall } = {}) {
  const served = { stoppedAt: undefined };
  const resumes = new Set(); // the paused answers' timers, cleared at stop()
  const server = createServer(async (incoming, outgoing) => {
    let name = normalize(decodeURIComponent(new URL(incoming.url, "http://localhost").pathname)).slice(1);
    if (name === "" || name.endsWith("/")) name += "index.html";
    const given = answers[name];
    const extra = typeof headers === "function" ? headers(name) : headers;
    if (given === "gone") {
      outgoing.destroy();
      return;
    }
    let body;
    let file = name;
    try {
      if (missing.includes(name) || !(await stat(join(folder, name))).isFile()) throw new Error("no such file");
      body = await readFile(join(folder, name));
    } catch {
      if (!pageForMissing) {
        outgoing.writeHead(given?.status ?? 404, extra).end();
        return;
      }
      file = join(name, "..", "index.html");
      body = await readFile(join(folder, file));
    }
    body = given?.body ?? body;
    outgoing.writeHead(given?.status ?? 200, {
      "Content-Type": given?.type ?? types[extname(file)] ?? "application/octet-stream",
      "Content-Length": body.length, "Cache-Control": "no-store",
      ...extra,
    });
    if (!stall || extname(name) !== ".wasm") {
      outgoing.end(body);
      return;
    }
    outgoing.write(body.subarray(0, stall.afterBytes), () => {
      served.stoppedAt = Date.now();
      if (stall.pauseMs === undefined) return;
      const resume = setTimeout(() => {
        resumes.delete(resume);
        outgoing.end(body.subarray(stall.afterBytes));
      }, stall.pauseMs);
      resumes.add(resume);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.stop = () => {
    for (const resume of resumes) clearTimeout(resume);
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  };
  return served;
}
