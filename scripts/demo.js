'use strict';
// The first thing to run on a fresh clone: loads the add-on and shows that the
// compiler answers.
const quor = require('..');

console.log(`Quor ${quor.libquorVersion()}`);
