// Headless Chromium for the browser test and the browser bench, with WebGL on the CPU
// (SwiftShader): these machines have no GPU.
const path = require('path');
const puppeteer = require(path.join(process.env.PUPPETEER_DIR, 'node_modules', 'puppeteer-core'));

module.exports.launchChromium = () =>
  puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
