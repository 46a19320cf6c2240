'use strict';
// The benchmark (`npm run bench`): builds quor_bench in Release, installs bench/'s own
// packages when they are missing, times every case of quor_bench and every real sheet those
// packages ship in a process of its own (so that its peak memory is its own), the compiles on
// several threads at once, and lightningcss on the same CSS, then prints one table with the
// targets met or not.
//   npm run bench -- [--runs N] [--quick] [--only FAMILY,...]
//     --runs N     timed runs per case after the warm-up run (5)
//     --quick      one timed run per case, for a first look
//     --only ...   only these families (such as "extend,framework" or "tailwind"); the
//                  targets of the others are then not met
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { buildOrExit } = require('./build');
const report = require('../bench/report');
const lightningcss = require('../bench/lightningcss');

const root = path.resolve(__dirname, '..');
const benchDirectory = path.join(root, 'bench');
const benchModules = path.join(benchDirectory, 'node_modules');

function sheetPath(sheet) {
  return path.join(benchModules, sheet.package, sheet.file);
}

function packageVersion(name) {
  return JSON.parse(fs.readFileSync(path.join(benchModules, name, 'package.json'), 'utf8'))
    .version;
}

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

function installPackagesWhenMissing() {
  const sheetsInstalled = report.realSheets.every((sheet) => fs.existsSync(sheetPath(sheet)));
  if (lightningcss.isInstalled() && sheetsInstalled) return;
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

// A heading line for a real sheet: which file of which package.
function describeSheet(sheet) {
  const version = packageVersion(sheet.package);
  return `${sheet.family}: ${sheet.file} of ${sheet.package} ${version}`;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  const buildDirectory = buildOrExit('bench');
  installPackagesWhenMissing();
  const loadBefore = load();
  const program = path.join(buildDirectory, 'quor_bench');
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-bench-'));
  try {
    const cases = execFileSync(program, ['--list'], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .map(caseOfName)
      .filter((c) => !options.only || options.only.includes(c.family));
    const sheets = report.realSheets.filter(
      (sheet) => !options.only || options.only.includes(sheet.family),
    );
    if (cases.length + sheets.length === 0) {
      throw new Error(`no family named ${options.only.join(' or ')}`);
    }
    // The CSS the tool is timed on: the real sheets, and what the runs of the compared
    // generated cases write.
    const saved = Object.fromEntries(sheets.map((sheet) => [sheet.family, sheetPath(sheet)]));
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
    for (const sheet of sheets) {
      process.stderr.write(`  ${sheet.family}\n`);
      records.push(
        runProgram(program, ['--file', sheetPath(sheet), '--runs', String(options.runs)]),
      );
    }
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
        ...sheets.map(describeSheet),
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
