'use strict';
// Loads the compiled add-on; the build script puts it under build/release.
const path = require('path');

module.exports = require(path.join(__dirname, '..', 'build', 'release', 'src', 'addon', 'binding.node'));
