// A static file server for the page, on the loopback interface only: enough for a user to open
// the page, and for the browser tests. Usage: node web/serve.mjs FOLDER [PORT]   (default 8000;
// port 0 takes a free one). Prints the page's address once it listens. Every request is
// answered: 400 for a path that does not decode, 405 for methods other than GET and HEAD, 404
// for anything not a file inside the folder (symbolic links that lead out of it included). A
// missing folder or a port in use ends it with one line and status 1.
import { createServer } from "node:http";
import { readFile, realpath, stat } from "node:fs/promises";
import { extname, resolve, sep } from "node:path";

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
  const body = await readFile(file);
  response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store" });
  response.end(request.method === "HEAD" ? undefined : body);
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
