// A static file server for the page, on the loopback interface only: enough for a user to open
// the page, and for the browser tests. Usage: node web/serve.mjs FOLDER [PORT]   (default 8000;
// port 0 takes a free one). Prints the page's address once it listens. Every request is
// answered: 400 for a path that does not decode, 405 for methods other than GET and HEAD, 404
// for anything not a file inside the folder (symbolic links that lead out of it included). Text
// and the program go gzip-compressed to clients that take it. A missing folder or a port in use
// ends it with one line and status 1.
import { createServer } from "node:http";
import { readFile, realpath, stat } from "node:fs/promises";
import { extname, resolve, sep } from "node:path";
import { promisify } from "node:util";
import { gzip } from "node:zlib";

const [root, port = "8000"] = process.argv.slice(2);
if (!root) {
  console.error("usage: node web/serve.mjs FOLDER [PORT]");
  process.exit(1);
}
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm", // browsers compile it while it downloads only with this type
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
};

// The folder as the system names it, whatever its spelling ("site/", ".", a link to it).
let folder;
try {
  folder = await realpath(resolve(root));
  if (!(await stat(folder)).isDirectory()) throw new Error("not a folder");
} catch {
  console.error(`serve: no folder '${root}' to serve`);
  process.exit(1);
}

// The file a request's path names inside the folder, or undefined where it names none.
async function fileFor(urlPath) {
  const path = decodeURIComponent(urlPath); // throws URIError on a malformed escape
  const named = resolve(folder, `.${path.endsWith("/") ? `${path}index.html` : path}`);
  try {
    const file = await realpath(named);
    return file.startsWith(folder + sep) && (await stat(file)).isFile() ? file : undefined;
  } catch {
    return undefined; // no such file
  }
}

async function answer(request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let file;
  try {
    file = await fileFor(new URL(request.url, "http://localhost").pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (!file) {
    response.writeHead(404).end();
    return;
  }
  const type = types[extname(file)] ?? "application/octet-stream";
  const headers = { "Content-Type": type, "Cache-Control": "no-store", Vary: "Accept-Encoding" };
  let body = await readFile(file);
  if (compressible(type) && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
    body = await compressed(file, body);
    headers["Content-Encoding"] = "gzip";
  }
  headers["Content-Length"] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : body);
}

// Text and the program travel compressed (the program to half its size, a slow link's seconds);
// JPEG and PNG are compressed already.
const compressible = (type) => /^(text\/|application\/(wasm|manifest|json))/.test(type);

// Each file compressed once for as long as it stays the same.
const compressedFiles = new Map();
async function compressed(file, body) {
  const { mtimeMs, size } = await stat(file);
  const key = `${mtimeMs} ${size}`;
  const known = compressedFiles.get(file);
  if (known?.key === key) return known.body;
  const made = await promisify(gzip)(body);
  compressedFiles.set(file, { key, body: made });
  return made;
}

const server = createServer((request, response) => {
  answer(request, response).catch(() => {
    if (!response.headersSent) response.writeHead(500);
    response.end();
  });
});
// A client that goes away mid-answer, or sends what is not HTTP, ends its own connection only.
server.on("clientError", (_error, socket) => socket.destroy());
server.on("connection", (socket) => socket.on("error", () => socket.destroy()));
server.on("error", (error) => {
  console.error(error.code === "EADDRINUSE" ? `serve: port ${port} is in use` : `serve: ${error.message}`);
  process.exit(1);
});
server.listen(Number(port), "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
