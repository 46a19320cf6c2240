'use strict';
// Times the CSS tool the benchmark compares with: a parse and print of a CSS file by
// lightningcss's `transform`, unminified, the best of several runs after a warm-up run.
// lightningcss comes from bench/package.json (`npm ci --prefix bench`).
const fs = require('fs');
const path = require('path');

const manifest = path.join(__dirname, 'node_modules', 'lightningcss', 'package.json');

function load() {
  return require('lightningcss');
}

// Whether `npm ci --prefix bench` has installed it.
function isInstalled() {
  return fs.existsSync(manifest);
}

function version() {
  return JSON.parse(fs.readFileSync(manifest, 'utf8')).version;
}

// The best time in seconds of `runs` transforms of the file.
function timeTransform(file, runs) {
  const { transform } = load();
  const code = fs.readFileSync(file);
  const once = () => {
    const start = process.hrtime.bigint();
    transform({ filename: path.basename(file), code, minify: false });
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  once();
  let best = Infinity;
  for (let r = 0; r < runs; r++) best = Math.min(best, once());
  return best;
}

module.exports = { isInstalled, timeTransform, version };
