'use strict';
// Configures and builds the project with CMake and Ninja. Used by `npm install`
// and before `npm test`; nothing here downloads anything.
//   node scripts/build.js [release|asan]
const { execFileSync } = require('child_process');
const path = require('path');

const root = path.resolve(__dirname, '..');
const flavour = process.argv[2] || 'release';
const flavours = {
  release: ['-DCMAKE_BUILD_TYPE=Release'],
  asan: ['-DCMAKE_BUILD_TYPE=Debug', '-DQUOR_SANITIZE=ON', '-DQUOR_BUILD_ADDON=OFF'],
};
if (!flavours[flavour]) {
  console.error(`unknown build flavour: ${flavour}`);
  process.exit(2);
}
const buildDir = path.join(root, 'build', flavour);

function run(command, args) {
  execFileSync(command, args, { stdio: 'inherit', cwd: root });
}

run('cmake', ['-S', root, '-B', buildDir, '-G', 'Ninja', ...flavours[flavour]]);
run('cmake', ['--build', buildDir, '--parallel']);
