'use strict';
// The benchmark's arithmetic: growth on doubling, ratios to the compared tool and the targets,
// over made-up records in the form quor_bench prints.
const test = require('node:test');
const assert = require('node:assert');

const { growths, ratios, checkTargets, formatReport } = require('../../bench/report');

const MiB = 1024 * 1024;

function record(family, scale, seconds, fields = {}) {
  return {
    case: `${family}-${scale}x`,
    family,
    scale,
    input_bytes: 1e6 * scale,
    output_bytes: 2e6 * scale,
    best_seconds: seconds,
    peak_bytes: 10 * MiB,
    status: 0,
    hash: '0badf00d',
    ...fields,
  };
}

// A run that meets every target: 25 MB/s and more on plain CSS, linear growth, less time than
// the tool on plain CSS and within 1.5x of it on the framework's output.
function goodRun() {
  const records = [
    record('plain-css', 4, 0.16),
    record('plain-css', 1, 0.04),
    record('plain-css', 2, 0.08),
    record('framework', 1, 0.1),
    record('framework', 2, 0.2),
    record('tailwind', 1, 0.12, { case: 'tailwind', input_bytes: 3.6e6 }),
  ];
  const toolSeconds = { 'plain-css': 0.32, tailwind: 0.15, framework: 0.15 };
  const threads = { case: 'framework-1x', threads: 8, one_seconds: 0.1, all_seconds: 0.12 };
  return { records, toolSeconds, threads: { ...threads, speedup: 6.67, status: 0 } };
}

function verdicts(run) {
  return checkTargets(run.records, run.toolSeconds, run.threads).map((c) => [c.met, c.detail]);
}

test('growth is each size against the half size of its family, whatever the order', () => {
  const { records } = goodRun();
  records.push(record('extend', 1, 0.1), record('extend', 2, 0.45), record('extend', 8, 9));
  const growth = growths(records);
  assert.deepStrictEqual(
    [...growth.keys()].sort(),
    ['extend-2x', 'framework-2x', 'plain-css-2x', 'plain-css-4x'],
    'a size without its half (extend-8x) and the smallest sizes have no growth',
  );
  assert.ok(Math.abs(growth.get('extend-2x') - 4.5) < 1e-9);
  assert.ok(Math.abs(growth.get('plain-css-4x') - 2) < 1e-9);
});

test('the tool is compared on the largest size of the compared families only', () => {
  const { records, toolSeconds } = goodRun();
  assert.deepStrictEqual(
    [...ratios(records, toolSeconds)],
    [
      ['plain-css-4x', 0.5],
      ['tailwind', 0.8],
      ['framework-2x', 0.2 / 0.15],
    ],
  );
  assert.strictEqual(ratios(records, {}).size, 0, 'no tool time, no ratio');
});

test('a run within every bound meets every target', () => {
  for (const [met, detail] of verdicts(goodRun())) assert.ok(met, detail);
});

test('each target fails on its own bound and names the case that misses it', () => {
  const cases = [
    {
      what: 'slow plain CSS',
      change: (run) => {
        for (const r of run.records.filter((r) => r.family === 'plain-css')) {
          r.best_seconds *= 0.21 / 0.16;
        }
      },
      targets: [0],
      detail: /^plain-css-4x 19\.05 MB\/s, tailwind 30\.00 MB\/s$/,
    },
    {
      what: 'a slow real sheet, though faster than the tool',
      change: (run) => {
        run.records[5].best_seconds = 0.2;
        run.toolSeconds.tailwind = 0.25;
      },
      targets: [0],
      detail: /tailwind 18\.00 MB\/s/,
    },
    {
      what: 'no real sheet run',
      change: (run) => run.records.pop(),
      targets: [0, 2],
      detail: /tailwind not run/,
    },
    {
      what: 'slower than the tool on the real sheet',
      change: (run) => (run.toolSeconds.tailwind = 0.11),
      targets: [2],
      detail: /tailwind: 1\.09x/,
    },
    {
      what: 'the framework beyond 1.5x the tool',
      change: (run) => (run.toolSeconds.framework = 0.13),
      targets: [3],
      detail: /framework-2x: 1\.54x/,
    },
    {
      what: 'a quadratic step',
      change: (run) => (run.records[4].best_seconds = 0.221),
      targets: [4],
      detail: /^framework 2\.21x$/,
    },
    {
      what: 'too much memory',
      change: (run) => (run.records[3].peak_bytes = 4e6 + 30 * MiB + 1),
      targets: [5],
      detail: /^framework-1x 33\.8 MB > 33\.8 MB$/,
    },
    {
      what: 'threads that wait for each other',
      change: (run) => (run.threads.speedup = 5.9),
      targets: [6],
      detail: /5\.90x/,
    },
    {
      what: 'a compile that fails',
      change: (run) => (run.records[2].status = 1),
      targets: [7],
      detail: /plain-css-2x status 1/,
    },
    {
      what: 'no tool installed',
      change: (run) => (run.toolSeconds = {}),
      targets: [1, 2, 3],
      detail: /not compared/,
    },
    {
      what: 'no thread run',
      change: (run) => (run.threads = undefined),
      targets: [6],
      detail: /not run/,
    },
    {
      what: 'each family at one size only',
      change: (run) => (run.records = run.records.filter((r) => r.scale !== 2)),
      targets: [4],
      detail: /^no family run at two sizes$/,
    },
  ];
  for (const c of cases) {
    const run = goodRun();
    c.change(run);
    const results = verdicts(run);
    const failed = results.flatMap(([met], i) => (met ? [] : [i]));
    assert.deepStrictEqual(failed, c.targets, c.what);
    assert.match(results[c.targets[0]][1], c.detail, c.what);
  }
});

test('the table has a row per case in the order run, then the targets', () => {
  const run = goodRun();
  const lines = formatReport(run.records, run.toolSeconds, run.threads).split('\n');
  assert.match(lines[0], /^case +input B +output B +best ms +MB\/s +peak MB +x2 time/);
  assert.match(
    lines[1],
    /^plain-css-4x +4000000 +8000000 +160\.0 +25\.00 +10\.0 +2\.00x +0\.50x of 320\.0 ms +0badf00d$/,
  );
  assert.match(lines[2], /^plain-css-1x .* 0badf00d$/);
  assert.ok(lines.includes('targets'));
  assert.match(lines[6], /^tailwind +3600000 .* 30\.00 .* 0\.80x of 150\.0 ms +0badf00d$/);
  assert.strictEqual(lines.filter((l) => l.startsWith('  met ')).length, 8);
  assert.ok(lines.some((l) => /framework-1x on 8 threads: .*6\.67x the throughput/.test(l)));
});

test('a target missed by many cases names the worst four and counts the rest', () => {
  const run = goodRun();
  run.records.forEach((r, i) => (r.peak_bytes = (100 + i) * MiB));
  const memory = checkTargets(run.records, run.toolSeconds, run.threads)[5];
  assert.strictEqual(memory.met, false);
  // Worst against its own bound: 1 MB of input allows less than 2 MB does.
  assert.match(
    memory.detail,
    /^framework-1x 103\.0 MB > 33\.8 MB, plain-css-1x 101\.0 MB > 33\.8 MB, .* and 2 more$/,
  );
});
