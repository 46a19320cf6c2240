'use strict';
// The module in worker threads: loaded in the main thread and in workers at once, each with
// its own classes, and workers that end while their compiles are still running or waiting for
// JavaScript, which must leave the rest of the process going.
const test = require('node:test');
const assert = require('node:assert');
const { Worker } = require('node:worker_threads');

const { quor, modulePath, runScript } = require('./support/quor');

// One compile of each kind with an importer and a custom function that answer later, and one
// synchronous compile; resolves with their CSS texts. `quor` is the module of the thread that
// runs it.
const compileEachWay = `async function compileEachWay(quor, name) {
  const { Number } = quor.types;
  const asynchronous = new Promise((resolve, reject) => {
    const result = { stats: {} };
    quor.render({
      data: '@import "theme";\\n.' + name + ' { width: twice(4px); }',
      result,
      importer: (url, prev, bridge) => setTimeout(() => bridge.success({ contents: '.' + url + ' { a: b; }' }), 1),
      functions: {
        'twice($n)': (n, bridge) =>
          setImmediate(() => bridge.success(new Number(n.getValue() * 2, n.getUnit()))),
      },
      success: () => resolve(result.css.toString()),
      error: (json) => reject(new Error(JSON.parse(json).message)),
    });
  });
  const result = { stats: {} };
  quor.renderSync({
    data: '.' + name + ' { width: twice(5px); }',
    result,
    functions: { 'twice($n)': (n) => new Number(n.getValue() * 2, n.getUnit()) },
  });
  return [await asynchronous, result.css.toString()];
}`;

function expectedCss(name) {
  return [`.theme {\na: b; }\n\n.${name} {\nwidth: 8px; }\n`, `.${name} {\nwidth: 10px; }\n`];
}

test('the main thread and four workers compile at once, each with its own classes', async () => {
  // eslint-disable-next-line no-eval
  const inMain = eval(`(${compileEachWay})`);
  const workers = Array.from({ length: 4 }, (_, i) => {
    const worker = new Worker(
      `const { parentPort } = require('node:worker_threads');
       const quor = require(${JSON.stringify(modulePath)});
       ${compileEachWay}
       compileEachWay(quor, 'worker${i}').then((css) => parentPort.postMessage(css));`,
      { eval: true },
    );
    return new Promise((resolve, reject) => {
      worker.once('message', resolve);
      worker.once('error', reject);
    });
  });
  const [main, ...fromWorkers] = await Promise.all([inMain(quor, 'main'), ...workers]);
  assert.deepStrictEqual(main, expectedCss('main'));
  fromWorkers.forEach((css, i) => assert.deepStrictEqual(css, expectedCss(`worker${i}`)));
});

// Workers whose compiles wait for answers that never come, compute, or whose importer never
// returns; each says when its compiles are under way, and the main thread then ends them.
const endedWorkers = `
  const { Worker } = require('node:worker_threads');
  const modulePath = ${JSON.stringify(modulePath)};
  const compiles = {
    waiting: \`
      for (let i = 0; i < 3; i++) {
        quor.render({ data: '@import "x";', result: { stats: {} }, importer() { parentPort.postMessage('asked'); } });
      }
      quor.render({ data: '.a { b: never(); }', result: { stats: {} }, functions: { 'never()': () => parentPort.postMessage('asked') } });
      quor.render({ data: '$x: 0; @for $i from 1 through 300000 { $x: $x + $i; } .a { b: $x; }', result: { stats: {} } });
      parentPort.postMessage('asked');\`,
    looping: \`
      quor.render({ data: '@import "x";', result: { stats: {} }, importer() { parentPort.postMessage('asked'); for (;;); } });\`,
    exiting: \`
      quor.render({ data: '@import "x";', result: { stats: {} }, importer() { process.exit(0); } });
      parentPort.postMessage('asked');\`,
  };
  const runs = Object.entries(compiles).map(([name, script]) => {
    const worker = new Worker(
      "const { parentPort } = require('node:worker_threads'); const quor = require(" + JSON.stringify(modulePath) + ");" + script,
      { eval: true });
    return new Promise((resolve) => {
      let asked = 0;
      worker.on('message', () => { if (++asked === (name === 'waiting' ? 5 : 1)) resolve(worker); });
      worker.on('exit', () => resolve(worker));
    });
  });
  Promise.all(runs)
    .then((workers) => Promise.all(workers.map((worker) => worker.terminate())))
    .then(() => {
      const result = { stats: {} };
      quor.renderSync({ data: '.after { a: b; }', result });
      quor.render({ data: '.later { a: b; }', result: { stats: {} }, success() { console.log(result.css.toString() + 'done'); } });
    });
`;

test('workers that end while their compiles run or wait leave the process going', () => {
  const run = runScript(endedWorkers, { timeout: 60000 });
  assert.strictEqual(run.signal, null, run.stderr);
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(run.stdout, '.after {\na: b; }\ndone\n');
});
