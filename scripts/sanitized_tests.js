'use strict';
// Runs the tests of a sanitizer build made by `node scripts/build.js asan` or
// `node scripts/build.js tsan`; a sanitizer report fails the run.
//   node scripts/sanitized_tests.js asan|tsan
//     asan  every CTest test, then the add-on tests (node --test test/js/)
//     tsan  the threaded unit tests, then the add-on tests
// Node.js itself is not instrumented: the sanitizer's runtime must be loaded
// into it before anything else (LD_PRELOAD), and the tests load the
// instrumented add-on in place of the package's (QUOR_TEST_ADDON).
const { execFileSync } = require('child_process');
const path = require('path');

const root = path.resolve(__dirname, '..');

const runs = {
  asan: {
    runtime: 'libasan.so',
    options: {
      ASAN_OPTIONS: 'halt_on_error=1:detect_leaks=1',
      UBSAN_OPTIONS: 'halt_on_error=1:print_stacktrace=1',
    },
    ctest: [],
    // What Node.js itself leaves allocated at its exit is no finding of ours.
    nodeOptions: { ASAN_OPTIONS: 'halt_on_error=1:detect_leaks=0' },
  },
  tsan: {
    runtime: 'libtsan.so',
    options: {
      TSAN_OPTIONS: `halt_on_error=1:suppressions=${path.join(root, 'test/js/support/tsan_suppressions.txt')}`,
    },
    ctest: ['-R', 'ConcurrentDraws'],
    nodeOptions: {},
  },
};

function run(command, args, environment) {
  execFileSync(command, args, { stdio: 'inherit', cwd: root, env: { ...process.env, ...environment } });
}

// The path of the compiler's own copy of a sanitizer runtime.
function runtimePath(name) {
  return execFileSync('g++', [`-print-file-name=${name}`], { encoding: 'utf8' }).trim();
}

function main(name) {
  const flavour = runs[name];
  if (!flavour) throw new Error(`unknown sanitizer build: ${name}`);
  const buildDir = path.join(root, 'build', name);
  run('ctest', ['--test-dir', buildDir, '--output-on-failure', '-j8', ...flavour.ctest], flavour.options);
  run('node', ['--test', 'test/js/'], {
    ...flavour.options,
    ...flavour.nodeOptions,
    LD_PRELOAD: runtimePath(flavour.runtime),
    QUOR_TEST_ADDON: path.join(buildDir, 'src', 'addon', 'binding.node'),
  });
}

try {
  main(process.argv[2]);
} catch (error) {
  // A failed command has already printed why.
  if (error.status === undefined) console.error(error.message);
  process.exit(error.status || 2);
}
