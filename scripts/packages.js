'use strict';
// Checks the Debian packages a step of the build needs, listed by group in
// packages.json: "install" for `npm install`, "test" for the tests and the
// benchmark, "fuzz" for the fuzz target, "ci" for the rest of the CI run. Run
// as root, it installs the missing ones; otherwise it stops and names them.
//   node scripts/packages.js GROUP...
const { execFileSync, spawnSync } = require('child_process');
const lists = require('./packages.json');

function packagesOf(groups) {
  const names = [];
  for (const group of groups) {
    if (!lists[group]) throw new Error(`unknown package group: ${group}`);
    for (const name of lists[group]) if (!names.includes(name)) names.push(name);
  }
  return names;
}

function isInstalled(name) {
  const query = spawnSync('dpkg-query', ['-W', '-f=${Status}', name], { encoding: 'utf8' });
  return query.status === 0 && query.stdout.includes('install ok installed');
}

function hasPackageManager() {
  return spawnSync('dpkg-query', ['--version'], { stdio: 'ignore' }).status === 0;
}

// apt-get's own chatter is kept back unless it fails, so that a normal install
// prints the one line naming the packages.
function aptGet(args) {
  execFileSync('apt-get', args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' },
  });
}

function installCommand(missing) {
  return `sudo apt-get update && sudo apt-get install ${missing.join(' ')}`;
}

// Returns normally when every package is there or has been installed; throws
// an error whose message is the one line to show otherwise. Tests pass in
// `system` to stand for root and for apt-get.
function ensurePackages(names, system = {}) {
  const isRoot = system.isRoot !== undefined ? system.isRoot : process.getuid() === 0;
  const run = system.aptGet || aptGet;
  const missing = names.filter((name) => !isInstalled(name));
  if (missing.length === 0) return;
  if (!isRoot) {
    throw new Error(
      `quor: missing Debian packages: ${missing.join(' ')}; install them with: ${installCommand(missing)}`,
    );
  }
  console.log(`quor: installing Debian packages: ${missing.join(' ')}`);
  try {
    run(['update', '-qq']);
    run(['install', '-y', '-qq', '--no-install-recommends', ...missing]);
  } catch (error) {
    const output = [error.stdout, error.stderr].filter(Boolean).join('');
    throw new Error(`quor: apt-get failed to install ${missing.join(' ')}:\n${output}`);
  }
}

// The command-line form: without dpkg there is no Debian package to check,
// so the build goes on and CMake reports whatever is missing.
function main(groups) {
  if (!hasPackageManager()) return;
  try {
    ensurePackages(packagesOf(groups));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}

module.exports = { packagesOf, ensurePackages, main };

if (require.main === module) main(process.argv.slice(2));
