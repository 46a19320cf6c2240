'use strict';
// The benchmark (`npm run bench`): builds quor_bench in Release, installs bench/'s own
// packages when they are missing, times every case of quor_bench in a process of its own (so
// that its peak memory is its own), the compiles on several threads at once, and lightningcss
// on the same CSS, then prints one table with the targets met or not.
//   npm run bench -- [--runs N] [--quick] [--only FAMILY,...]
//     --runs N     timed runs per case after the warm-up run (5)
//     --quick      one timed run per case, for a first look
//     --only ...   only these families (such as "extend,framework"); the targets of the
//                  others are then not met
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { buildOrExit } = require('./build');
const report = require('../bench/report');
const lightningcss = require('../bench/lightningcss');

const root = path.resolve(__dirname, '..');
const benchDirectory = path.join(root, 'bench');

function parseArguments(args) {
  const options = { runs: 5, only: undefined };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--quick') options.runs = 1;
    else if (args[i] === '--runs' && Number(args[i + 1]) > 0) options.runs = Number(args[++i]);
    else if (args[i] === '--only' && args[i + 1]) options.only = args[++i].split(',');
    else {
      console.error('usage: npm run bench -- [--runs N] [--quick] [--only FAMILY,...]');
      process.exit(2);
    }
  }
  return options;
}

function installToolWhenMissing() {
  if (lightningcss.isInstalled()) return;
  console.log('quor: installing the benchmark packages (npm ci --prefix bench)');
  execFileSync('npm', ['ci', '--prefix', benchDirectory, '--no-audit', '--no-fund', '--silent'], {
    stdio: 'inherit',
  });
}

// The last line of the program's output, parsed; a failed run ends the benchmark.
function runProgram(program, args) {
  const run = spawnSync(program, args, { encoding: 'utf8', maxBuffer: 1 << 26 });
  if (run.status !== 0 || run.error) {
    process.stderr.write(run.stderr || '');
    throw new Error(`quor_bench ${args.join(' ')} failed`);
  }
  process.stderr.write(run.stderr);
  return JSON.parse(run.stdout.trim().split('\n').pop());
}

// The commit benchmarked, when this is a git checkout.
function commit() {
  const run = spawnSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: root, encoding: 'utf8' });
  return run.status === 0 ? `commit ${run.stdout.trim()}, ` : '';
}

// The load averages over 1, 5 and 15 minutes: timings on a loaded machine vary.
function load() {
  return os
    .loadavg()
    .map((l) => l.toFixed(1))
    .join(' ');
}

function machine(loadBefore) {
  const cpus = os.cpus();
  const model = cpus[0].model.trim();
  return `${cpus.length} x ${model}, load average ${loadBefore} before the run, ${load()} after`;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  const buildDirectory = buildOrExit('bench');
  installToolWhenMissing();
  const loadBefore = load();
  const program = path.join(buildDirectory, 'quor_bench');
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-bench-'));
  try {
    const cases = execFileSync(program, ['--list'], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .map(caseOfName)
      .filter((c) => !options.only || options.only.includes(c.family));
    if (cases.length === 0) throw new Error(`no family named ${options.only.join(' or ')}`);
    // The CSS the tool is timed on, written by the runs of the compared cases.
    const saved = {};
    const records = cases.map(({ case: name }) => {
      const args = ['--case', name, '--runs', String(options.runs)];
      const compared = report.comparisons.find(
        (c) => report.largest(cases, c.family)?.case === name,
      );
      if (compared) {
        saved[compared.family] = path.join(scratch, `${compared.family}.css`);
        args.push(`--save-${compared.what}`, saved[compared.family]);
      }
      process.stderr.write(`  ${name}\n`);
      return runProgram(program, args);
    });
    const threadCase = records.find((r) => r.family === 'framework');
    const threads =
      threadCase &&
      runProgram(program, [
        '--case',
        threadCase.case,
        '--threads',
        String(report.targets.threads),
        '--runs',
        String(options.runs),
      ]);
    const toolSeconds = {};
    for (const [family, file] of Object.entries(saved)) {
      // CSS the tool refuses leaves that comparison out; the table says so.
      try {
        toolSeconds[family] = lightningcss.timeTransform(file, options.runs);
      } catch (error) {
        console.error(`lightningcss failed on the ${family} CSS: ${error.message}`);
      }
    }
    console.log(
      [
        `quor_bench, ${commit()}best of ${options.runs} run(s) after a warm-up run, each case ` +
          'in a process of its own',
        `lightningcss ${lightningcss.version()} transform (parse and print, unminified), ` +
          `Node ${process.versions.node}`,
        machine(loadBefore),
        '',
      ].join('\n'),
    );
    console.log(report.formatReport(records, toolSeconds, threads));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// A case name is its family and its size: "framework-4x".
function caseOfName(name) {
  const [, family, scale] = /^(.*)-(\d+)x$/.exec(name);
  return { case: name, family, scale: Number(scale) };
}

try {
  main();
} catch (error) {
  console.error(error.message);
  process.exit(1);
}
