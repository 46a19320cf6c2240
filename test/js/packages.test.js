'use strict';
// The check of the Debian packages that `npm install` and CI run before building.
const test = require('node:test');
const assert = require('node:assert');

const { packagesOf, ensurePackages } = require('../../scripts/packages');

const absent = 'quor-test-package-that-does-not-exist';

function recordingAptGet() {
  const calls = [];
  return { calls, aptGet: (args) => calls.push(args) };
}

test('groups join into one list without repeats, and an unknown group is refused', () => {
  const install = packagesOf(['install']);
  assert.ok(install.includes('libutfcpp-dev'));
  assert.ok(!install.includes('libgtest-dev'), 'installing the package must not need GoogleTest');
  assert.deepStrictEqual(packagesOf(['install', 'install']), install);
  assert.deepStrictEqual(packagesOf(['install', 'test']), [...install, 'libgtest-dev']);
  assert.throws(() => packagesOf(['nothing']), /unknown package group: nothing/);
});

test('a user who is not root is told in one line what is missing and how to install it', () => {
  const apt = recordingAptGet();
  assert.throws(
    () => ensurePackages(['cmake', absent], { isRoot: false, aptGet: apt.aptGet }),
    (error) => {
      assert.strictEqual(
        error.message,
        `quor: missing Debian packages: ${absent}; install them with: ` +
          `sudo apt-get update && sudo apt-get install ${absent}`,
      );
      return true;
    },
  );
  assert.deepStrictEqual(apt.calls, []);
});

test('root gets the missing packages installed after an update', (t) => {
  const lines = [];
  t.mock.method(console, 'log', (line) => lines.push(line));
  const apt = recordingAptGet();
  ensurePackages(['cmake', absent], { isRoot: true, aptGet: apt.aptGet });
  assert.deepStrictEqual(lines, [`quor: installing Debian packages: ${absent}`]);
  assert.deepStrictEqual(apt.calls, [
    ['update', '-qq'],
    ['install', '-y', '-qq', '--no-install-recommends', absent],
  ]);
});

test('nothing runs when every package is there', () => {
  const apt = recordingAptGet();
  ensurePackages(['cmake', 'ninja-build'], { isRoot: true, aptGet: apt.aptGet });
  assert.deepStrictEqual(apt.calls, []);
});

test('a failing apt-get ends the check with its output', (t) => {
  t.mock.method(console, 'log', () => {});
  const aptGet = () => {
    throw Object.assign(new Error('exit 100'), { stdout: '', stderr: `E: Unable to locate package ${absent}\n` });
  };
  assert.throws(
    () => ensurePackages([absent], { isRoot: true, aptGet }),
    new RegExp(`apt-get failed to install ${absent}:\\nE: Unable to locate package`),
  );
});
