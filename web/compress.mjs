// Compresses the site's text and program once, at build time, as serve.mjs sends them: each
// FILE beside itself as FILE.br (Brotli, at its best) and FILE.gz (gzip, at its best).
// Usage: node web/compress.mjs SITE_FOLDER   (exit status 1, with one line, if a file cannot be written)
import { readdir, readFile, writeFile } from "node:fs/promises";
import { extname, join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [folder] = process.argv.slice(2);
const compressible = new Set([".html", ".js", ".css", ".wasm", ".webmanifest", ".txt"]);
try {
  for (const name of await readdir(folder)) {
    if (!compressible.has(extname(name))) continue;
    const plain = await readFile(join(folder, name));
    await writeFile(join(folder, `${name}.br`), brotliCompressSync(plain, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: plain.length,
      },
    }));
    await writeFile(join(folder, `${name}.gz`), gzipSync(plain, { level: constants.Z_BEST_COMPRESSION }));
  }
} catch (error) {
  console.error(`compress: ${error.message}`);
  process.exit(1);
}
