'use strict';
// The benchmark's arithmetic and table: the growth of each family's time when its input
// doubles, the ratios to the CSS tool it is compared with, and the targets, met or not.
// Pure functions over the records quor_bench prints, so that they can be tested alone.

const MB = 1e6;

const targets = {
  plainMegabytesPerSecond: 20,
  growthOnDoubling: 2.2,
  peakPerInputByte: 4,
  peakExtraBytes: 30 * 1024 * 1024,
  threads: 8,
  threadSpeedup: 6,
};

// Real style sheets that bench/'s packages ship, each compiled as it is, a family of one
// case; quor_bench names a file's case after the file ("tailwind").
const realSheets = [{ family: 'tailwind', package: 'tailwindcss', file: 'dist/tailwind.css' }];

// The families of plain CSS: generated rules and a real utility-class sheet.
const plainFamilies = ['plain-css', 'tailwind'];

// What the tool is timed on, each at the family's largest size, and the most of its time a
// compile may take: plain CSS on its input, the framework on the CSS we make of it (the tool
// cannot read the framework's sources).
const comparisons = [
  { family: 'plain-css', what: 'input', ratio: 1.0 },
  { family: 'tailwind', what: 'input', ratio: 1.0 },
  { family: 'framework', what: 'output', ratio: 1.5 },
];

function megabytesPerSecond(record) {
  return record.input_bytes / MB / record.best_seconds;
}

function peakLimit(record) {
  return targets.peakPerInputByte * record.input_bytes + targets.peakExtraBytes;
}

// The records of one family, smallest first.
function familyRecords(records, family) {
  return records.filter((r) => r.family === family).sort((a, b) => a.scale - b.scale);
}

function families(records) {
  return [...new Set(records.map((r) => r.family))];
}

// Per case name, time(this size) / time(half this size), for every case whose family has the
// half size too.
function growths(records) {
  const growth = new Map();
  for (const family of families(records)) {
    const sorted = familyRecords(records, family);
    for (let i = 1; i < sorted.length; i++) {
      if (sorted[i].scale === 2 * sorted[i - 1].scale) {
        growth.set(sorted[i].case, sorted[i].best_seconds / sorted[i - 1].best_seconds);
      }
    }
  }
  return growth;
}

// The largest case of a family, or undefined.
function largest(records, family) {
  return familyRecords(records, family).pop();
}

// Per case name, our best time / the tool's best time on the compared CSS; `toolSeconds`
// maps a family to the tool's time on it.
function ratios(records, toolSeconds) {
  const ratio = new Map();
  for (const { family } of comparisons) {
    const record = largest(records, family);
    if (record && toolSeconds[family] > 0) {
      ratio.set(record.case, record.best_seconds / toolSeconds[family]);
    }
  }
  return ratio;
}

const fixed = (value, digits) => (Number.isFinite(value) ? value.toFixed(digits) : '-');
const megabytes = (bytes) => (bytes / (1024 * 1024)).toFixed(1);

function target(name, met, detail) {
  return { name, met, detail };
}

const shownFailures = 4;

// The items that fail `isMet`, the worst (the first of `items`) first, as a text; 'all
// cases' when none does.
function failing(items, isMet, describe) {
  const failed = items.filter((item) => !isMet(item));
  if (failed.length === 0) return 'all cases';
  const shown = failed.slice(0, shownFailures).map(describe).join(', ');
  const more = failed.length - shownFailures;
  return more > 0 ? `${shown} and ${more} more` : shown;
}

function describeThroughput({ family, record }) {
  if (record === undefined) return `${family} not run`;
  return `${record.case} ${fixed(megabytesPerSecond(record), 2)} MB/s`;
}

// Sorted copies, worst first.
const byDescending = (items, key) => [...items].sort((a, b) => key(b) - key(a));

// The targets, each met or not, with what was measured. `threads` is the record of the thread
// run or undefined; a comparison the run left out is not met.
function checkTargets(records, toolSeconds, threads) {
  const checks = [];
  const plain = plainFamilies.map((family) => ({ family, record: largest(records, family) }));
  checks.push(
    target(
      `plain CSS >= ${targets.plainMegabytesPerSecond} MB/s`,
      plain.every(
        ({ record }) =>
          record !== undefined && megabytesPerSecond(record) >= targets.plainMegabytesPerSecond,
      ),
      plain.map(describeThroughput).join(', '),
    ),
  );
  const ratio = ratios(records, toolSeconds);
  for (const { family, what, ratio: bound } of comparisons) {
    const record = largest(records, family);
    const value = record ? ratio.get(record.case) : undefined;
    checks.push(
      target(
        `${family} <= ${fixed(bound, 1)}x lightningcss on its ${what}`,
        value !== undefined && value <= bound,
        value !== undefined ? `${record.case}: ${fixed(value, 2)}x` : 'not compared',
      ),
    );
  }
  const growth = growths(records);
  const worst = families(records).map((family) => {
    const values = familyRecords(records, family).map((r) => growth.get(r.case) || 0);
    return { family, value: Math.max(...values) };
  });
  checks.push(
    target(
      `time on doubling <= ${targets.growthOnDoubling}x in every family`,
      growth.size > 0 && worst.every((w) => w.value <= targets.growthOnDoubling),
      growth.size === 0
        ? 'no family run at two sizes'
        : failing(
            byDescending(worst, (w) => w.value),
            (w) => w.value <= targets.growthOnDoubling,
            (w) => `${w.family} ${fixed(w.value, 2)}x`,
          ),
    ),
  );
  checks.push(
    target(
      'peak memory <= 4x input + 30 MB',
      records.length > 0 && records.every((r) => r.peak_bytes <= peakLimit(r)),
      failing(
        byDescending(records, (r) => r.peak_bytes / peakLimit(r)),
        (r) => r.peak_bytes <= peakLimit(r),
        (r) => `${r.case} ${megabytes(r.peak_bytes)} MB > ${megabytes(peakLimit(r))} MB`,
      ),
    ),
  );
  checks.push(
    target(
      `${targets.threads} compiles on ${targets.threads} threads >= ${targets.threadSpeedup}x one`,
      threads !== undefined && threads.status === 0 && threads.speedup >= targets.threadSpeedup,
      threads ? `${threads.case}: ${fixed(threads.speedup, 2)}x` : 'not run',
    ),
  );
  checks.push(
    target(
      'every compile succeeds',
      records.every((r) => r.status === 0),
      failing(
        records,
        (r) => r.status === 0,
        (r) => `${r.case} status ${r.status}`,
      ),
    ),
  );
  return checks;
}

function pad(cells, widths) {
  return cells
    .map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i])))
    .join('  ')
    .trimEnd();
}

function formatRows(rows) {
  const widths = rows[0].map((_, i) => Math.max(...rows.map((row) => row[i].length)));
  return rows.map((row) => pad(row, widths));
}

// The one table: a row per case, then the targets.
function formatReport(records, toolSeconds, threads) {
  const growth = growths(records);
  const ratio = ratios(records, toolSeconds);
  const rows = [
    [
      'case',
      'input B',
      'output B',
      'best ms',
      'MB/s',
      'peak MB',
      'x2 time',
      'lightningcss',
      'hash',
    ],
  ];
  for (const r of records) {
    const toolFamily = comparisons.find((c) => c.family === r.family);
    const compared = ratio.has(r.case)
      ? `${fixed(ratio.get(r.case), 2)}x of ${fixed(toolSeconds[toolFamily.family] * 1e3, 1)} ms`
      : '';
    rows.push([
      r.case,
      String(r.input_bytes),
      String(r.output_bytes),
      fixed(r.best_seconds * 1e3, 1),
      fixed(megabytesPerSecond(r), 2),
      megabytes(r.peak_bytes),
      growth.has(r.case) ? `${fixed(growth.get(r.case), 2)}x` : '',
      compared,
      r.status === 0 ? r.hash : `status ${r.status}`,
    ]);
  }
  const lines = formatRows(rows);
  if (threads) {
    lines.push(
      '',
      `${threads.case} on ${threads.threads} threads: ${fixed(threads.all_seconds * 1e3, 1)} ms ` +
        `for ${threads.threads} compiles, ${fixed(threads.one_seconds * 1e3, 1)} ms for one ` +
        `alone: ${fixed(threads.speedup, 2)}x the throughput`,
    );
  }
  lines.push('', 'targets');
  for (const check of checkTargets(records, toolSeconds, threads)) {
    lines.push(`  ${check.met ? 'met    ' : 'NOT MET'}  ${check.name}: ${check.detail}`);
  }
  return lines.join('\n');
}

module.exports = {
  targets,
  realSheets,
  comparisons,
  growths,
  ratios,
  checkTargets,
  formatReport,
  largest,
};
