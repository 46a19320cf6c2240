'use strict';
// Checks the Debian packages a build needs, then configures and builds the
// project with CMake and Ninja. Nothing here downloads anything but those
// packages.
//   node scripts/build.js [install|release|bench|asan|tsan|fuzz]
//     install  the library and the add-on, into build/release (`npm install`)
//     release  the same with the tests and the benchmark (`npm test`)
//     bench    only the benchmark program of that build (`npm run bench`)
//     asan     the tests and the add-on with AddressSanitizer and
//              UndefinedBehaviorSanitizer, warnings as errors, into build/asan
//     tsan     the unit tests and the add-on with ThreadSanitizer, warnings as
//              errors, into build/tsan
//     fuzz     the libFuzzer target, built with clang, into build/fuzz
const { execFileSync } = require('child_process');
const path = require('path');
const packages = require('./packages');

const root = path.resolve(__dirname, '..');
const release = {
  directory: 'release',
  groups: ['install', 'test'],
  options: ['-DCMAKE_BUILD_TYPE=Release', '-DQUOR_BUILD_TESTS=ON'],
};
const flavours = {
  install: {
    directory: 'release',
    groups: ['install'],
    options: ['-DCMAKE_BUILD_TYPE=Release', '-DQUOR_BUILD_TESTS=OFF'],
  },
  release,
  bench: { ...release, targets: ['quor_bench'] },
  asan: {
    directory: 'asan',
    groups: ['install', 'test'],
    options: [
      '-DCMAKE_BUILD_TYPE=Debug',
      '-DQUOR_SANITIZE=ON',
      '-DQUOR_WERROR=ON',
    ],
  },
  tsan: {
    directory: 'tsan',
    groups: ['install', 'test'],
    // The sanitizer slows a program down less with optimisation.
    options: ['-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DQUOR_SANITIZE_THREAD=ON', '-DQUOR_WERROR=ON'],
    // The threaded tests live in these two.
    targets: ['unit_tests', 'binding'],
  },
  fuzz: {
    directory: 'fuzz',
    groups: ['install', 'fuzz'],
    options: [
      '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
      '-DCMAKE_C_COMPILER=clang',
      '-DCMAKE_CXX_COMPILER=clang++',
      '-DQUOR_FUZZ=ON',
      '-DQUOR_BUILD_ADDON=OFF',
      '-DQUOR_BUILD_TESTS=OFF',
    ],
    // Programs linked to the instrumented library would need the fuzzer's
    // sanitizer runtimes too; the fuzz build has no use for them.
    targets: ['quor_fuzz'],
  },
};

function run(command, args) {
  execFileSync(command, args, { stdio: 'inherit', cwd: root });
}

// Returns the build directory.
function build(name) {
  const flavour = flavours[name];
  if (!flavour) throw new Error(`unknown build flavour: ${name}`);
  packages.main(flavour.groups);
  const buildDir = path.join(root, 'build', flavour.directory);
  run('cmake', ['-S', root, '-B', buildDir, '-G', 'Ninja', ...flavour.options]);
  const targets = flavour.targets ? ['--target', ...flavour.targets] : [];
  run('cmake', ['--build', buildDir, '--parallel', ...targets]);
  return buildDir;
}

// The form for scripts: a failed build ends the process.
function buildOrExit(name) {
  try {
    return build(name);
  } catch (error) {
    // A failed command has already printed why.
    if (error.status === undefined) console.error(error.message);
    process.exit(error.status || 2);
  }
}

module.exports = { buildOrExit };

if (require.main === module) buildOrExit(process.argv[2] || 'release');
