'use strict';
// Builds the fuzz target and runs it for a number of seconds (60 by default)
// over the seed corpus: the style sheets in fuzz/corpus and the inputs of the
// compile fixtures. Further arguments go to libFuzzer (such as -fork=4). It
// fails on the first finding, saved under build/fuzz/findings; the corpus it
// grows stays in build/fuzz/corpus for the next run.
//   npm run fuzz -- [SECONDS] [LIBFUZZER_ARGUMENT...]
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { buildOrExit } = require('./build');

const root = path.resolve(__dirname, '..');

function styleSheetsUnder(directory) {
  return fs
    .readdirSync(directory, { recursive: true })
    .map((name) => path.join(directory, name))
    .filter((file) => /\.(prux|quor)$/.test(file) && fs.statSync(file).isFile());
}

// A seed starts with the byte the target reads its options from: bit 0 for
// the indented syntax, bits 1 and 2 for the output style, which the seeds take
// in turn.
function writeSeeds(seedDir) {
  fs.rmSync(seedDir, { recursive: true, force: true });
  fs.mkdirSync(seedDir, { recursive: true });
  const sources = [
    ...styleSheetsUnder(path.join(root, 'fuzz', 'corpus')),
    ...styleSheetsUnder(path.join(root, 'test', 'fixtures')),
  ].sort();
  sources.forEach((file, index) => {
    const options = ((index % 4) << 1) | (file.endsWith('.quor') ? 1 : 0);
    const name = path.relative(root, file).replace(/[/\\]/g, '_');
    const text = fs.readFileSync(file);
    fs.writeFileSync(path.join(seedDir, name), Buffer.concat([Buffer.of(options), text]));
  });
  return sources.length;
}

function main(args) {
  const seconds = args.length > 0 && /^\d+$/.test(args[0]) ? args.shift() : '60';
  const buildDir = buildOrExit('fuzz');
  const corpusDir = path.join(buildDir, 'corpus');
  const seedDir = path.join(buildDir, 'seeds');
  const findingsDir = path.join(buildDir, 'findings');
  // The inputs' relative imports find the files of fuzz/imports (a partial, a
  // loop, an ambiguous name, a syntax error, ...) and nothing else; a finding
  // reproduces with the target run in that folder.
  const importsDir = path.join(root, 'fuzz', 'imports');
  for (const directory of [corpusDir, findingsDir]) {
    fs.mkdirSync(directory, { recursive: true });
  }
  console.log(`fuzzing for ${seconds} s from ${writeSeeds(seedDir)} seeds`);
  const findingsBefore = new Set(fs.readdirSync(findingsDir));
  const fuzzer = spawnSync(
    path.join(buildDir, 'fuzz', 'quor_fuzz'),
    [
      `-max_total_time=${seconds}`,
      '-timeout=10',
      '-rss_limit_mb=2048',
      '-max_len=65536',
      `-dict=${path.join(root, 'fuzz', 'quor.dict')}`,
      `-artifact_prefix=${findingsDir}/`,
      '-print_final_stats=1',
      ...args,
      corpusDir,
      seedDir,
    ],
    { stdio: 'inherit', cwd: importsDir },
  );
  if (fuzzer.status !== 0 && !onlyIgnoredFindings(args, findingsDir, findingsBefore)) {
    console.error(`fuzzing found a fault: see ${findingsDir}`);
    process.exit(1);
  }
}

// Whether a failed run wrote nothing but inputs of the kinds it was told to
// ignore. With -fork, a job that times out while the run winds down makes the
// whole run exit with the timeout's code although timeouts are ignored; what
// it wrote is then kept and shown, but is no fault.
function onlyIgnoredFindings(args, findingsDir, findingsBefore) {
  const ignored = [];
  if (args.includes('-ignore_timeouts=1')) {
    ignored.push('timeout-', 'slow-unit-');
  }
  if (args.includes('-ignore_ooms=1')) {
    ignored.push('oom-');
  }
  const written = fs.readdirSync(findingsDir).filter((name) => !findingsBefore.has(name));
  if (written.length === 0) {
    return false;
  }
  for (const name of written) {
    console.log(`finding: ${path.join(findingsDir, name)}`);
  }
  return written.every((name) => ignored.some((prefix) => name.startsWith(prefix)));
}

main(process.argv.slice(2));
