'use strict';
// Asynchronous compiles whose JavaScript callbacks wait for other asynchronous work: more of
// them at once than the host's thread pool has threads must all finish.
const test = require('node:test');
const assert = require('node:assert');

const { runScript } = require('./support/quor');

// The host's default pool, whatever the environment of the test run says.
function defaultPoolEnvironment() {
  const environment = { ...process.env };
  delete environment.UV_THREADPOOL_SIZE;
  return environment;
}

// 16 compiles at once, each with an importer that reads a file through fs.promises and a
// custom function that waits for a timer and a file read before it answers.
const script = `
  const fs = require('fs');
  const os = require('os');
  const path = require('path');
  const { Number } = quor.types;
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-threads-'));
  const file = path.join(directory, 'theme.prux');
  fs.writeFileSync(file, '.theme { a: b; }');
  const compiles = [];
  for (let i = 0; i < 16; i++) {
    compiles.push(new Promise((resolve, reject) => {
      const result = { stats: {} };
      quor.render({
        data: '@import "theme", "later";\\n.n' + i + ' { c: twice(' + i + 'px); }',
        result,
        importer(url, prev, bridge) {
          if (url === 'theme') {
            fs.promises.readFile(file, 'utf8').then((contents) => bridge.success({ contents }));
          } else {
            setTimeout(() => bridge.success({ contents: '.later { e: f; }' }), 5);
          }
        },
        functions: {
          'twice($n)': (n, bridge) => {
            setTimeout(() => {
              fs.promises.stat(file).then(() => {
                bridge.success(new Number(n.getValue() * 2, n.getUnit()));
              });
            }, 1);
          },
        },
        success: () => resolve(result.css.toString()),
        error: (json) => reject(new Error(JSON.parse(json).message)),
      });
    }));
  }
  Promise.all(compiles).then((outputs) => {
    fs.rmSync(directory, { recursive: true, force: true });
    const finished = outputs.filter((css, i) =>
      css.includes('.n' + i + ' {') && css.includes('c: ' + 2 * i + 'px;') && css.includes('.theme'));
    console.log(finished.length);
  });
`;

test('16 compiles whose callbacks wait for the thread pool and timers all finish', () => {
  const result = runScript(script, { timeout: 60000, env: defaultPoolEnvironment() });
  assert.strictEqual(result.signal, null, 'the compiles did not finish: ' + result.stderr);
  assert.strictEqual(result.status, 0, result.stderr);
  assert.strictEqual(result.stdout, '16\n');
});
