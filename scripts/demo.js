'use strict';
// The first thing to run on a fresh clone: loads the add-on to show that the
// compiler answers, then compiles the sample style sheet and prints its CSS.
const { execFileSync } = require('child_process');
const path = require('path');
const quor = require('..');

const root = path.resolve(__dirname, '..');
console.log(`Quor ${quor.libquorVersion()}`);
const compiler = path.join(root, 'build', 'release', 'quorc');
const sample = path.join(root, 'examples', 'sample.prux');
process.stdout.write(execFileSync(compiler, [sample], { encoding: 'utf8' }));
