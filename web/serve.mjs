// A static file server for the page, on the loopback addresses only (IPv4's and, where the system
// has it, IPv6's: "localhost" may name either): enough for a user to open the page, and for the
// browser tests. Usage: node web/serve.mjs FOLDER [PORT]   (default 8000; port 0 takes a free
// one). Prints the page's address once it listens. Every request is answered: 400 for a path
// that does not decode, 405 for methods other than GET and HEAD, 404 for anything not a file
// inside the folder (symbolic links that lead out of it included), 431 for a request whose
// headers (its address among them) are too large to read. Text and the program go compressed to
// clients that take it, by Accept-Encoding's rules: Brotli, then gzip, from the files compressed
// beside them at build time (FILE.br, FILE.gz), or gzip made here where there are none. Every
// answer may be kept by the browser but is checked with the server before it is used again
// (its ETag: a 304 costs no body). A missing folder or a port in use ends it with one line and
// status 1.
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

// The content codings a client takes, from its Accept-Encoding header (RFC 9110 12.5.3): names
// in any case, each with its weight, "*" for any other; a weight of 0 refuses one. Returns the
// weight of `coding`.
function weightOf(acceptEncoding, coding) {
  let any;
  for (const item of (acceptEncoding ?? "").split(",")) {
    const [name, ...parameters] = item.trim().toLowerCase().split(";").map((part) => part.trim());
    if (!name) continue;
    const q = parameters.find((parameter) => parameter.startsWith("q="));
    const weight = q === undefined ? 1 : Number(q.slice(2));
    if (name === coding) return Number.isNaN(weight) ? 0 : weight;
    if (name === "*") any = Number.isNaN(weight) ? 0 : weight;
  }
  return any ?? 0;
}

// Text and the program travel compressed (the program to a third of its size, a slow link's
// seconds); JPEG and PNG are compressed already.
const compressible = (type) => /^(text\/|application\/(wasm|manifest|json))/.test(type);
const codings = ["br", "gzip"];
const suffixes = { br: ".br", gzip: ".gz" };

// What to send for `file`: its bytes in the coding the client weighs highest of those it takes
// (Brotli before gzip where it weighs them alike), or as they are.
async function body(file, type, acceptEncoding) {
  const plain = await readFile(file);
  if (!compressible(type)) return { bytes: plain, coding: undefined };
  const taken = codings.filter((coding) => weightOf(acceptEncoding, coding) > 0)
    .sort((a, b) => weightOf(acceptEncoding, b) - weightOf(acceptEncoding, a));
  for (const coding of taken) {
    if (await fresh(file + suffixes[coding], file)) return { bytes: await readFile(file + suffixes[coding]), coding };
  }
  if (taken.includes("gzip")) return { bytes: await gzipped(file, plain), coding: "gzip" };
  return { bytes: plain, coding: undefined };
}

// Whether `packed` was made from `file` as it is now: no older than it.
async function fresh(packed, file) {
  try {
    return (await stat(packed)).mtimeMs >= (await stat(file)).mtimeMs;
  } catch {
    return false; // none made
  }
}

// Each file gzipped here once for as long as it stays the same, where the build left none.
const gzippedFiles = new Map();
async function gzipped(file, plain) {
  const { mtimeMs, size } = await stat(file);
  const key = `${mtimeMs} ${size}`;
  const known = gzippedFiles.get(file);
  if (known?.key === key) return known.bytes;
  const made = await promisify(gzip)(plain);
  gzippedFiles.set(file, { key, bytes: made });
  return made;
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
  const { bytes, coding } = await body(file, type, request.headers["accept-encoding"]);
  const { mtimeMs, size } = await stat(file);
  const tag = `"${size}-${Math.floor(mtimeMs)}-${coding ?? "identity"}"`;
  const headers = { "Content-Type": type, "Cache-Control": "no-cache", ETag: tag, Vary: "Accept-Encoding" };
  if (coding) headers["Content-Encoding"] = coding;
  if ((request.headers["if-none-match"] ?? "").split(",").some((given) => given.trim() === tag)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers["Content-Length"] = bytes.length;
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : bytes);
}

// The loopback addresses, IPv4's first: its address is the one printed.
const addresses = ["127.0.0.1", "::1"];
const servers = addresses.map(() => {
  const server = createServer((request, response) => {
    answer(request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  });
  // A request whose headers are larger than Node reads gets its answer; a client that goes away
  // mid-answer, or sends what is not HTTP, ends its own connection only.
  server.on("clientError", (error, socket) => {
    if (error.code === "HPE_HEADER_OVERFLOW" && socket.writable) {
      socket.end("HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    } else {
      socket.destroy();
    }
  });
  server.on("connection", (socket) => socket.on("error", () => socket.destroy()));
  return server;
});

function listen(server, address, at) {
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(at, address, () => {
      server.off("error", reject);
      resolve(server.address().port);
    });
  });
}

// Listens on `port`, on each loopback address; a port of 0 is one free on both. Resolves to the
// port.
async function listenEverywhere(wanted) {
  for (let attempt = 0; ; ++attempt) {
    const taken = await listen(servers[0], addresses[0], wanted);
    try {
      await listen(servers[1], addresses[1], taken);
    } catch (error) {
      // A system without IPv6 serves IPv4's alone.
      if (error.code === "EADDRNOTAVAIL" || error.code === "EAFNOSUPPORT") return taken;
      // A free port of IPv4's may be IPv6's in use: another one.
      if (error.code !== "EADDRINUSE" || wanted !== 0 || attempt >= 10) throw error;
      await new Promise((resolve) => servers[0].close(resolve));
      continue;
    }
    return taken;
  }
}

try {
  const taken = await listenEverywhere(Number(port));
  console.log(`http://${addresses[0]}:${taken}/`);
} catch (error) {
  console.error(error.code === "EADDRINUSE" ? `serve: port ${port} is in use` : `serve: ${error.message}`);
  process.exit(1);
}
