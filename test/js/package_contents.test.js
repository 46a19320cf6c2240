'use strict';
// What `npm pack` ships: everything an install builds from, and nothing that only a clone
// needs (tests and fixtures, the benchmark, the fuzz target, CI). A dry run lists the files
// without writing the tarball.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');

// The folders `npm install` configures and builds from (the library, the add-on and their
// CMake files; the build script and its list of Debian packages; the entry point; the demo
// program the top CMake file builds), and the files beside them.
const installFolders = ['src/', 'scripts/', 'lib/', 'examples/'];
const installFiles = ['CMakeLists.txt', 'package.json', 'README.md'];

function packedFiles() {
  const [pack] = JSON.parse(
    execFileSync('npm', ['pack', '--dry-run', '--json'], {
      cwd: root,
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
    }),
  );
  return pack.files.map((file) => file.path);
}

function trackedFiles(folder) {
  return execFileSync('git', ['ls-files', '-z', '--', folder], { cwd: root, encoding: 'utf8' })
    .split('\0')
    .filter(Boolean);
}

const isInstallPath = (file) =>
  installFiles.includes(file) || installFolders.some((folder) => file.startsWith(folder));

test('the package holds every tracked file an install builds from, and nothing else', () => {
  const packed = packedFiles();
  const missing = [...installFiles, ...installFolders.flatMap(trackedFiles)].filter(
    (file) => !packed.includes(file),
  );
  assert.deepStrictEqual(missing, [], 'an install from the tarball would lack these');
  assert.ok(packed.includes('scripts/packages.json'), 'the build checks its Debian packages');
  assert.ok(
    packed.some((file) => /^src\/.*CMakeLists\.txt$/.test(file)),
    'the add-on has a CMake file of its own',
  );
  const extra = packed.filter((file) => !isInstallPath(file));
  assert.deepStrictEqual(extra, [], 'only a clone needs these');
  assert.deepStrictEqual(
    packed.filter((file) => /(^|\/)(test|fixtures|fuzz|bench)\//.test(file)),
    [],
  );
});
