// The page's server (web/serve.mjs) against what a user or a stray client may send it: each
// request answered as it should be, the server still up after every one, and one clear line for
// what keeps it from starting.
//
// Usage: node serve-test.mjs SERVE_MJS   (exit status 1 when a test fails)
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdir, mkdtemp, rm, symlink, utimes, writeFile } from "node:fs/promises";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from "node:zlib";
import { after, before, describe, it } from "node:test";

const serveScript = process.argv.at(-1);

// Starts the server on `folder` (relative to `cwd`) and a port; resolves with its address, or
// with its exit status and what it said when it ends first.
const children = [];
function startServer(folder, { port = "0", cwd } = {}) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [serveScript, folder, port], { cwd });
    children.push(child);
    let out = "";
    let err = "";
    child.stdout.on("data", (data) => {
      out += data;
      if (out.includes("\n")) resolve({ child, address: out.trim() });
    });
    child.stderr.on("data", (data) => (err += data));
    child.on("exit", (status) => resolve({ status, said: err }));
  });
}

// Sends a raw request (the path as given, unnormalised) and resolves with the answer's status,
// content type and encoding, tag and caching, and its body as sent.
function send(address, method, path, headers = {}) {
  const { hostname, port } = new URL(address);
  return new Promise((resolve, reject) => {
    // An IPv6 address without the brackets a URL puts around it.
    const host = hostname.replace(/^\[(.*)\]$/, "$1");
    const outgoing = request({ host, port, method, path, headers }, (answer) => {
      const chunks = [];
      answer.on("data", (chunk) => chunks.push(chunk));
      answer.on("end", () => resolve({
        status: answer.statusCode, type: answer.headers["content-type"], encoding: answer.headers["content-encoding"],
        etag: answer.headers.etag, cacheControl: answer.headers["cache-control"], body: Buffer.concat(chunks),
      }));
    });
    outgoing.on("error", reject);
    outgoing.end();
  });
}

// Files of the kinds the site has: a program that compresses well, and a JPEG.
const kProgram = Buffer.concat([Buffer.from("\0asm"), Buffer.alloc(4096, 7)]);
const kSlide = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3]);

let site;
let outside;
before(async () => {
  site = await mkdtemp(join(tmpdir(), "vexlo-serve-"));
  outside = await mkdtemp(join(tmpdir(), "vexlo-outside-"));
  await mkdir(join(site, "sub"));
  await writeFile(join(site, "index.html"), "<!DOCTYPE html>");
  await writeFile(join(site, "vexlo-kidney.wasm"), kProgram);
  await writeFile(join(site, "slide-01.jpg"), kSlide);
  await writeFile(join(outside, "secret.txt"), "secret");
  await symlink(join(outside, "secret.txt"), join(site, "leak.txt"));
});
after(async () => {
  for (const child of children) child.kill(); // those a failed test left running
  await rm(site, { recursive: true, force: true });
  await rm(outside, { recursive: true, force: true });
});

describe("the page's server", () => {
  it("answers every request as it should, and stays up", async () => {
    const server = await startServer(site);
    assert.ok(server.address, `did not start: ${server.said}`);
    try {
      const table = [
        ["GET", "/", 200, "text/html; charset=utf-8"],
        ["HEAD", "/", 200, "text/html; charset=utf-8"],
        ["GET", "/vexlo-kidney.wasm", 200, "application/wasm"],
        ["GET", "/%", 400],
        ["GET", "/%zz", 400],
        ["POST", "/", 405],
        ["PUT", "/index.html", 405],
        ["GET", "/missing.js", 404],
        ["GET", "/sub", 404], // a folder without its index
        ["GET", "/../../../etc/passwd", 404],
        ["GET", "/%2e%2e/%2e%2e/etc/passwd", 404],
        ["GET", "/leak.txt", 404], // a link that leads out of the folder
      ];
      for (const [method, path, status, type] of table) {
        const answer = await send(server.address, method, path);
        assert.equal(answer.status, status, `${method} ${path}`);
        if (type) assert.equal(answer.type, type, `${method} ${path}`);
        // Still up after each.
        assert.equal((await send(server.address, "GET", "/")).status, 200, `down after ${method} ${path}`);
      }
    } finally {
      server.child.kill();
    }
  });

  it("answers oversized requests with 431, and on IPv6's loopback address too", async () => {
    const server = await startServer(site);
    assert.ok(server.address, `did not start: ${server.said}`);
    try {
      const large = "a".repeat(20000);
      for (const [path, headers] of [["/", { "x-large": large }], [`/?${large}`, {}]]) {
        assert.equal((await send(server.address, "GET", path, headers)).status, 431, `${path.length} + ${JSON.stringify(headers).length}`);
        assert.equal((await send(server.address, "GET", "/")).status, 200, "down after an oversized request");
      }
      const port = new URL(server.address).port;
      assert.equal((await send(`http://[::1]:${port}/`, "GET", "/")).status, 200, "not on ::1");
    } finally {
      server.child.kill();
    }
  });

  it("lets a browser keep what it sent and ask again for nothing but a 304", async () => {
    const server = await startServer(site);
    assert.ok(server.address, `did not start: ${server.said}`);
    try {
      for (const headers of [{}, { "accept-encoding": "gzip" }]) {
        const first = await send(server.address, "GET", "/vexlo-kidney.wasm", headers);
        assert.equal(first.cacheControl, "no-cache");
        assert.ok(first.etag, "no ETag");
        const again = await send(server.address, "GET", "/vexlo-kidney.wasm", { ...headers, "if-none-match": first.etag });
        assert.equal(again.status, 304, JSON.stringify(headers));
        assert.equal(again.body.length, 0);
      }
      const plain = await send(server.address, "GET", "/vexlo-kidney.wasm");
      const packed = await send(server.address, "GET", "/vexlo-kidney.wasm", { "accept-encoding": "gzip" });
      assert.notEqual(plain.etag, packed.etag, "the same tag for two encodings");
    } finally {
      server.child.kill();
    }
  });

  it("sends the program and text compressed to those that take it, the same once unpacked", async () => {
    const server = await startServer(site);
    assert.ok(server.address, `did not start: ${server.said}`);
    try {
      const gzip = { "accept-encoding": "gzip, deflate" };
      const packed = await send(server.address, "GET", "/vexlo-kidney.wasm", gzip);
      assert.equal(packed.encoding, "gzip");
      assert.ok(packed.body.length < kProgram.length / 4, `${packed.body.length} bytes for ${kProgram.length}`);
      assert.deepEqual(gunzipSync(packed.body), kProgram);
      assert.equal((await send(server.address, "GET", "/", gzip)).encoding, "gzip");
      // The names in any case; a weight of 0 refuses a coding.
      for (const accepted of ["GZIP", "Gzip;Q=0.5", "identity;q=0.5, gzip", "*"]) {
        assert.equal((await send(server.address, "GET", "/vexlo-kidney.wasm", { "accept-encoding": accepted })).encoding,
                     "gzip", accepted);
      }
      for (const [path, headers, body] of [
        ["/vexlo-kidney.wasm", {}, kProgram], // a client that did not ask
        ["/vexlo-kidney.wasm", { "accept-encoding": "gzip;q=0, identity" }, kProgram],
        ["/vexlo-kidney.wasm", { "accept-encoding": "*;q=0, identity" }, kProgram],
        ["/vexlo-kidney.wasm", { "accept-encoding": "gzip;q=0.000" }, kProgram],
        ["/slide-01.jpg", gzip, kSlide], // compressed already
      ]) {
        const plain = await send(server.address, "GET", path, headers);
        assert.equal(plain.encoding, undefined, path);
        assert.deepEqual(plain.body, body, path);
      }
    } finally {
      server.child.kill();
    }
  });

  it("sends what the build compressed: Brotli first where a client takes both, gzip, or none", async () => {
    const packed = await mkdtemp(join(tmpdir(), "vexlo-packed-"));
    try {
      await writeFile(join(packed, "vexlo-kidney.wasm"), kProgram);
      await writeFile(join(packed, "vexlo-kidney.wasm.br"), brotliCompressSync(kProgram));
      await writeFile(join(packed, "vexlo-kidney.wasm.gz"), gzipSync(kProgram));
      const server = await startServer(packed);
      assert.ok(server.address, `did not start: ${server.said}`);
      try {
        for (const [accepted, encoding, unpack] of [
          ["gzip, deflate, br", "br", brotliDecompressSync],
          ["BR;q=0.9, gzip;q=1", "gzip", gunzipSync],
          ["gzip, br;q=0", "gzip", gunzipSync],
          ["br", "br", brotliDecompressSync],
          ["identity", undefined, (body) => body],
        ]) {
          const answer = await send(server.address, "GET", "/vexlo-kidney.wasm", { "accept-encoding": accepted });
          assert.equal(answer.encoding, encoding, accepted);
          assert.deepEqual(unpack(answer.body), kProgram, accepted);
        }
        // A compressed copy older than its file is not its copy.
        await utimes(join(packed, "vexlo-kidney.wasm.br"), new Date(0), new Date(0));
        assert.equal((await send(server.address, "GET", "/vexlo-kidney.wasm", { "accept-encoding": "br" })).encoding,
                     undefined, "an old Brotli copy sent");
      } finally {
        server.child.kill();
      }
    } finally {
      await rm(packed, { recursive: true, force: true });
    }
  });

  it("takes the folder in any spelling", async () => {
    for (const [folder, cwd] of [[`${site}/`, undefined], [".", site], ["./", site]]) {
      const server = await startServer(folder, { cwd });
      assert.ok(server.address, `'${folder}' in ${cwd}: did not start: ${server.said}`);
      try {
        assert.equal((await send(server.address, "GET", "/")).status, 200, `'${folder}' in ${cwd}`);
      } finally {
        server.child.kill();
      }
    }
  });

  it("says in one line why it cannot start", async () => {
    const missing = await startServer(join(site, "no-such-folder"));
    assert.equal(missing.status, 1);
    assert.match(missing.said, /^serve: no folder '.*no-such-folder' to serve\n$/);

    const first = await startServer(site);
    try {
      const port = new URL(first.address).port;
      const second = await startServer(site, { port });
      assert.equal(second.status, 1);
      assert.equal(second.said, `serve: port ${port} is in use\n`);
    } finally {
      first.child.kill();
    }
  });
});
